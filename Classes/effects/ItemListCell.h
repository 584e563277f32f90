// One row of the effect-item list: an item of the item store with its
// picture, name, level (or, for a timed item, the time left of its running
// purchase), the text of its next level and its buy button.
//
// Contract:
// - fill(id, buy) shows the live entry with that id: the dark background
//   "bord_1_off.png" while it is not owned (level 0), else "bord_1.png"; it
//   refreshes the buy button at once and then every 1.0 s (an action on the
//   cell, stopped when the table recycles it) and the level or time text every
//   frame. It answers false, showing only the background, for an entry that
//   cannot be offered: unknown id, or no usable price (the currency id is not
//   1, 2 or 3, or the price is not a number).
// - The button offers nothing ("--", the grey icon, disabled, no action) while
//   the last level is owned and still acts (a permanent item at its top, a
//   timed item running). Otherwise it offers the price "N 個" of the next
//   purchase and runs `buy` when tapped; it is enabled once the balance of the
//   price's currency reaches the price, and an unaffordable price leaves it as
//   it was, so a tap can still answer a shortage (the list decides how).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "frame/Bigint.h"
#include "shop/CurrencyButton.h"

class ItemListCell : public engine::TableCell {
 public:
  static constexpr double kButtonRefreshSeconds = 1.0;
  static constexpr int kButtonRefreshAction = 4601;

  static std::unique_ptr<ItemListCell> create(float width);

  bool fill(const std::string& itemId, std::function<void()> buy);
  void refreshButton();
  void refreshLevelText();
  void update(float dt) override;

  // The balance of a currency id (0 for another id) and whether it pays the
  // entry's next price.
  static Bigint balanceOf(int currencyId);
  static bool canPay(const engine::ValueMap& entry);
  // Whether the entry's last level is owned and still acts: nothing to buy.
  static bool offersNothing(const engine::ValueMap& entry);

  const std::string& itemId() const { return itemId_; }
  engine::Sprite* background() const { return background_; }
  engine::Sprite* picture() const { return picture_; }
  engine::Label* nameLabel() const { return name_; }
  engine::Label* levelLabel() const { return level_; }
  engine::Label* nextLabel() const { return next_; }
  CurrencyButton* button() const { return button_; }

 private:
  void build(float width);
  void showContent(bool shown);
  const engine::ValueMap* entry() const;

  std::string itemId_;
  std::function<void()> buy_;
  engine::Sprite* background_ = nullptr;  // children
  engine::Sprite* picture_ = nullptr;
  engine::Label* name_ = nullptr;
  engine::Label* level_ = nullptr;
  engine::Label* next_ = nullptr;
  CurrencyButton* button_ = nullptr;
};
