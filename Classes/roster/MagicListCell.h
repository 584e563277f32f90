// One row of the reincarnation shop on the reincarnation screen: an entry of
// MagicData with its picture, name, level, the text of its next level and a
// level-up button showing the price in its currency.
//
// Contract:
// - fill(entry) shows the entry (the cell's tag becomes the integer
//   "magic_id") and refreshes the button at once and then every second on
//   the cell's own timer, so the button follows the balances; the timer
//   dies with the cell, or when the table recycles it.
// - An entry at its last level ("item_lv_max_flag" 1) shows "--" with the
//   grey currency icon and a disabled button. Otherwise a gold or crystal
//   price is enabled exactly while the balance covers it; a jewel price stays
//   pressable, so that a player short of jewels is led to the jewel shop.
// - A press checks the balance again: enough plays the purchase sound, buys
//   the level (MagicData::levelupItem) and shows the entry anew; too few
//   jewels sends "ZT_EVENT_SHOP_MOVE_SHOW"; too little gold or crystals does
//   nothing.
// - An entry that cannot be shown (no whole-number id; a price that is no
//   number or in an unknown currency while a level is still to buy) leaves
//   the row empty: fill answers false and the caller says so once.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

class MagicListCell : public engine::TableCell {
 public:
  static constexpr float kHeight = 70.0f;
  static constexpr const char* kShopMoveShowEvent = "ZT_EVENT_SHOP_MOVE_SHOW";
  static constexpr const char* kRefreshTimer = "refreshButton";
  static constexpr double kRefreshSeconds = 1.0;

  // A row as wide as `width`, with every element in place and nothing shown.
  static std::unique_ptr<MagicListCell> create(float width);

  // Shows the entry; false (row left empty) when it cannot be shown.
  bool fill(const engine::ValueMap& entry);
  // Hides everything and stops the refresh timer.
  void clear();
  // Brings the button, its icon and its price in line with the entry and
  // the balances.
  void refreshButton();
  // The press of the level-up button.
  void levelUp();

  // Whether the price of an entry in that currency (1 gold, 2 crystals, 3
  // jewels) is covered by the balance; the price is truncated to a whole
  // 64-bit amount. False for any other currency.
  static bool canPay(int currencyId, std::string_view price);

  const std::string& magicId() const { return magicId_; }
  engine::Sprite* background() const { return background_; }
  engine::Sprite* picture() const { return picture_; }
  engine::Label* nameLabel() const { return name_; }
  engine::Label* levelLabel() const { return level_; }
  engine::Label* nextLevelLabel() const { return nextLevel_; }
  engine::Button* button() const { return button_; }
  engine::Sprite* currencyIcon() const { return icon_; }
  engine::Label* priceLabel() const { return price_; }

 private:
  void build(float width);
  void setShown(bool shown);

  std::string magicId_;
  // Children of the cell (and of the button).
  engine::Sprite* background_ = nullptr;
  engine::Sprite* picture_ = nullptr;
  engine::Label* name_ = nullptr;
  engine::Label* level_ = nullptr;
  engine::Label* nextLevel_ = nullptr;
  engine::Button* button_ = nullptr;
  engine::Sprite* icon_ = nullptr;
  engine::Label* price_ = nullptr;
};
