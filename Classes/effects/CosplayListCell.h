// One row of the companion screen: a companion of one attribute with its
// picture, name, next-level text and the button that buys, chooses or
// unchooses it.
//
// Contract:
// - fill(attribute, entry) shows the entry and tags the cell and its button
//   with the entry's "summons_id"; the background is "bord_1_off.png" while
//   the companion is neither owned nor chosen. A row whose id is empty or
//   whose price is no number is shown empty (no button) and fill answers
//   false, so the screen can log it once.
// - The button follows the store, at once and every 0.5 s while the cell is
//   shown: "btn_spitem_selectnow.png" for the chosen companion,
//   "btn_spitem_change.png" for an owned one (icon and price hidden), else
//   "btn_1.png" with the currency icon and "%s 個", or the "_off" icon and
//   "--" when the companion's last level was already reached at filling.
// - A tap on the button calls the handler given at creation with this cell;
//   the handler decides (the screen checks prices and talks to the stores).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "shop/CurrencyButton.h"

class CosplayListCell : public engine::TableCell {
 public:
  enum class State { Empty, NotOwned, Owned, Chosen };
  using Tapped = std::function<void(CosplayListCell* cell)>;

  static constexpr float kHeight = 70.0f;
  static constexpr double kRefreshSeconds = 0.5;

  static std::unique_ptr<CosplayListCell> create(Tapped tapped);

  bool fill(int attribute, const engine::ValueMap& entry);
  // Reads the companion's state from the store and shows it.
  void refreshButton();

  int attribute() const { return attribute_; }
  const std::string& companionId() const { return id_; }
  State state() const { return state_; }
  // Whether the last level was reached when the cell was filled.
  bool maxedAtFill() const { return maxed_; }

  engine::Sprite* background() const { return background_; }
  engine::Sprite* picture() const { return picture_; }
  engine::Label* name() const { return name_; }
  engine::Label* nextText() const { return nextText_; }
  CurrencyButton* button() const { return button_; }

 private:
  void build(Tapped tapped);
  void showEmpty();
  void showState(State state, const engine::ValueMap& entry);

  int attribute_ = 0;
  std::string id_;
  State state_ = State::Empty;
  bool maxed_ = false;
  std::string buttonImage_;
  // Children of this cell.
  engine::Sprite* background_ = nullptr;
  engine::Sprite* picture_ = nullptr;
  engine::Label* name_ = nullptr;
  engine::Label* nextText_ = nullptr;
  CurrencyButton* button_ = nullptr;
};
