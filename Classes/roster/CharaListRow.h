// One row of the hero list: a roster entry with its picture, name, level
// and attack, and the purchase button with the price and the attack gain.
//
// Contract:
// - show(entry) builds the row anew for that roster entry. An entry whose
//   id, level or attack is missing or not a number (or whose next level's
//   price or attack is not a number) is shown as an empty row (background
//   only, no button) and show() answers false, so the screen can log it once.
// - The purchase button (tag = the integer hero id) is refreshed at once and
//   then every second while the row is in view (a timer on the row, stopped
//   when the table recycles it). It is the purchase row only when the hero
//   has a next level, is not complete and is the roster's purchase target:
//   then it shows the price and the gain and is enabled while the gold
//   balance covers the price. Every other row reads "--" with the grey coin
//   and a disabled button.
// - A click on an enabled button hands the row to the purchase callback;
//   the screen decides, charges and rebuilds.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "frame/Bigint.h"

class CharaListRow : public engine::TableCell {
 public:
  // Tags of the row's parts: negative, since the button carries the hero id
  // (a whole non-negative number) and must not be taken for one of them.
  static constexpr int kBackgroundTag = -20;
  static constexpr int kPictureTag = -21;
  static constexpr int kNameTag = -22;
  static constexpr int kLevelTag = -23;
  static constexpr int kAttackTag = -24;
  static constexpr int kPriceTag = -25;
  static constexpr int kCoinIconTag = -26;
  static constexpr int kGainBubbleTag = -27;
  static constexpr int kGainTag = -28;
  static constexpr double kRefreshSeconds = 1.0;
  static constexpr const char* kRefreshTimer = "refreshPurchase";
  static constexpr const char* kNoOffer = "--";

  using Purchase = std::function<void(CharaListRow* row)>;

  static std::unique_ptr<CharaListRow> create(float width) {
    return std::make_unique<CharaListRow>(width);
  }
  explicit CharaListRow(float width) : width_(width) {}

  bool show(const engine::ValueMap& entry, Purchase purchase);
  // Reads the roster and the gold balance again and sets the button's state.
  void refreshPurchase();

  const std::string& charaId() const { return charaId_; }
  // Null for an empty row.
  engine::Button* button() const { return button_; }
  bool isPurchaseRow() const { return purchaseRow_; }

 private:
  void buildBackground(bool owned);
  void buildFigures(const engine::ValueMap& entry);
  void buildButton(int tag);
  void showNoOffer();

  float width_;
  std::string charaId_;
  Purchase purchase_;
  bool purchaseRow_ = false;
  // Children of the row (or of its button), rebuilt by show().
  engine::Button* button_ = nullptr;
  engine::Sprite* coinIcon_ = nullptr;
  engine::Label* price_ = nullptr;
  engine::Node* gainBubble_ = nullptr;
  engine::Label* gain_ = nullptr;
};
