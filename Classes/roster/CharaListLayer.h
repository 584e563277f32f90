// The hero list (menu page 2, screen tag 501): the whole roster, one row
// per hero, where the player buys heroes and hero levels with gold, with
// five buttons that switch to the companion screens of the five attributes.
//
// Contract:
// - The table has one 70-point row per roster entry (CharaListRow); only
//   the row of the roster's purchase target offers a purchase. Rows refresh
//   themselves every second, so gold arriving enables the button and a
//   completed hero's row turns "--" while the next hero's row takes the offer.
// - purchase() buys the next level only for the purchase target, only when
//   the gold balance covers the price shown (the price levelup() charges),
//   plays the buying sound and rebuilds that row; otherwise nothing happens.
// - Once tutorial 2 has been shown, opening the screen (and the end of its
//   entering transition) scrolls the purchase row into view, within the list.
// - The tab icon asks the menu delegate for page 2, the attribute buttons
//   for page 7 with their attribute. A null delegate makes them do nothing.
// - A roster entry with bad fields shows an empty row and logs one line.
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/TableView.h"
#include "frame/Bigint.h"

class MainScene;
class GlobalMenuDelegate;
class CharaListRow;

class CharaListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kScreenTag = 501;
  static constexpr float kRowHeight = 70.0f;
  // Tags of the screen's own parts.
  static constexpr int kTableTag = 10;
  static constexpr int kTabIconTag = 11;
  static constexpr int kAttributeMenuTag = 12;

  // Null when the screen cannot be set up.
  static std::unique_ptr<CharaListLayer> create(MainScene* scene);
  ~CharaListLayer() override;

  // A decimal text times the factor of hero level prices (effect 5) or of
  // hero attack (effect 1), made whole with "%.0f".
  static Bigint convCharaPrice(const std::string& text);
  static Bigint convCharaAttack(const std::string& text);

  engine::TableView* table() const { return table_; }
  // The buttons of attributes 1 … 5 carry their attribute as tag.
  engine::Menu* attributeMenu() const { return attributeMenu_; }

  void purchase(CharaListRow* row);
  // Brings the purchase row into view (tutorial 2 shown only).
  void scrollToPurchaseRow();

  void onEnter() override;
  void onTransitionFinished() override;

  // --- the table's rows
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init(GlobalMenuDelegate* delegate);
  void buildHeader();
  void buildTable();
  void toggleMenu(engine::MenuItem* item);

  GlobalMenuDelegate* delegate_ = nullptr;
  engine::TableView* table_ = nullptr;  // children
  engine::Menu* attributeMenu_ = nullptr;
  // Heroes whose bad row has been reported, so each is logged once.
  std::set<std::string> reported_;
};
