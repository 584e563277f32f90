// The mix list: the sub-screen of menu page 14 (tag 512), opened from the
// header's mix button. Two tabs: the sell list (every material, then every
// mixed item, each with a sell button) and the recipe list (every mixed item
// with its recipe and a mix button).
//
// Contract:
// - create() initialises the sub-screen (frame "bord_mix.png"), the header
//   (icon, text box), the two tab buttons (tags 30107 sell, 30108 recipes)
//   and the table (tag 30200, rows 70 high, first row at the top) of the
//   sell list, as wide as the window, 4 points in from its left edge, from
//   the screen's bottom edge up to the tab buttons. Null when the sub-screen cannot initialise.
// - A tab button plays the touch sound and rebuilds the table for its tab,
//   scrolled to its top.
// - Sell: the buy sound and MixItemData::buyMixItem (one piece sold, the
//   price credited in its currency), only while a piece is in stock.
// - Mix on a discovered recipe (quick mix): the pieces of the filled cells
//   are taken and the item added in one write, and the row plays its effect.
//   Mix on an undiscovered recipe opens the recipe steps over the main scene
//   (z 100); at most one set of steps is open.
// - "ZT_EVENT_MIX_ITEM_LIST_RELOAD" reloads the table from the store. The
//   listener lives while the screen is on stage.
// - Closing the screen (or a reincarnation) closes the recipe steps it
//   opened; a mix cut short this way keeps its stock change, which was made
//   when it started, and gives the battle back when the scene stays.
// - A row the store cannot show is shown empty and logged once per screen.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/TableView.h"

class MainScene;
class MixItemRecipeStep1Layer2;

class MixItemListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 512;
  static constexpr int kSellTabTag = 30107;
  static constexpr int kRecipeTabTag = 30108;
  static constexpr int kTableTag = 30200;
  static constexpr float kRowHeight = 70.0f;
  static constexpr int kStepsZ = 100;
  static constexpr const char* kReloadEvent = "ZT_EVENT_MIX_ITEM_LIST_RELOAD";
  enum Tab { kSellTab = 1, kRecipeTab = 2 };

  // `scene` is not needed: the steps go to the screen's parent.
  static std::unique_ptr<MixItemListLayer> create(MainScene* scene);
  ~MixItemListLayer() override;

  int tab() const { return tab_; }
  void setTab(int tab);
  engine::TableView* table() const { return table_; }
  // The recipe steps opened from this screen, while they are open.
  MixItemRecipeStep1Layer2* steps() const;

  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

  void onEnter() override;
  void onExit() override;

 protected:
  void reincarnationStarted() override;

 private:
  struct Row {
    int type = 0;
    std::string id;
  };

  bool init();
  void buildHeader();
  void buildTable();
  Row rowAt(std::ptrdiff_t idx) const;
  void pressed(std::ptrdiff_t idx);
  void sell(const Row& row);
  void quickMix(std::ptrdiff_t idx, const Row& row);
  void openSteps(const Row& row);
  void closeSteps(bool sceneStays);

  int tab_ = kSellTab;
  engine::TableView* table_ = nullptr;  // child
  engine::Node::Handle steps_;
  engine::ListenerId reloadListener_ = 0;
  std::set<std::string> reportedRows_;
};
