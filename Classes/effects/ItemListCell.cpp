/*
 * Shows one shop item as a reusable row and keeps it in step with ItemData. build() creates the
 * children once; fill() then binds them to an item id and starts two refreshes, the level or
 * remaining time through update() and the buy button through a repeating action. The row stores
 * the id rather than the entry, so each refresh looks the item up afresh and sees purchases and
 * expiry. An id that is missing or has an unusable price leaves the bare dark board.
 */
#include "effects/ItemListCell.h"

#include <cmath>
#include <utility>

#include "effects/EffectKeys.h"
#include "effects/ItemData.h"
#include "engine/action/Instant.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "state/AppData.h"

namespace {

namespace keys = effect_keys;

// Places inside the row, from its lower left corner.
constexpr engine::Point kPictureAt{5.0f, 5.0f};
constexpr engine::Point kNameAt{70.0f, 50.0f};
constexpr float kNameSize = 10.0f;
constexpr float kLevelFromCentre = 20.0f;  // right of half the window width
constexpr float kLevelY = 50.0f;
constexpr float kLevelSize = 9.0f;
constexpr engine::Point kButtonAt{240.0f, 25.0f};
constexpr engine::Point kNextAt{70.0f, 4.0f};
constexpr engine::Size kNextBox{105.0f, 40.0f};
constexpr float kNextSize = 8.0f;
constexpr CurrencyButton::Layout kButtonLayout{{14.0f, 9.5f}, {45.0f, 12.0f}, 13.0f};
constexpr engine::Rgb kDarkText{60, 27, 2};

constexpr const char* kOwnedBackground = "bord_1.png";
constexpr const char* kNotOwnedBackground = "bord_1_off.png";
constexpr const char* kNoPrice = "--";

int intOf(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asInt();
}

std::string textOf(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asString();
}

// A positive duration marks a timed item, whose row shows the time left in place of a level.
bool isTimed(const engine::ValueMap& entry) {
  return engine::valueAt(entry, keys::kDuration).asDouble() > 0;
}

// An outlined label placed by its lower left corner.
std::unique_ptr<engine::Label> cornerLabel(float size, engine::Rgb color, engine::Size box = {}) {
  auto label = game_label::make("", size, color, engine::HAlign::Left, box);
  label->setVAlign(engine::VAlign::Bottom);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  return label;
}

}  // namespace

std::unique_ptr<ItemListCell> ItemListCell::create(float width) {
  auto cell = std::make_unique<ItemListCell>();
  cell->build(width);
  return cell;
}

void ItemListCell::build(float width) {
  (void)width;
  auto background = engine::Sprite::create(kNotOwnedBackground);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background_ = addChild(std::move(background));

  // Created without an image; fill() gives it the item's own.
  auto picture = engine::Sprite::create();
  picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
  picture->setPosition(kPictureAt);
  picture_ = addChild(std::move(picture));

  name_ = addChild(cornerLabel(kNameSize, engine::kWhite));
  name_->setPosition(kNameAt);

  level_ = addChild(cornerLabel(kLevelSize, kDarkText));
  level_->setOutline(engine::Rgba{255, 255, 255, 255}, game_label::kOutlineWidth);
  const float halfWindow = engine::SceneRunner::getInstance().designSize().width / 2;
  // Measured from half the design width, not from the row: a width of 320 puts the label at x 160
  // + 20 = 180.
  level_->setPosition(halfWindow + kLevelFromCentre, kLevelY);

  next_ = addChild(cornerLabel(kNextSize, game_label::kHighlight, kNextBox));
  next_->setPosition(kNextAt);

  auto button = CurrencyButton::create(kButtonLayout);
  button->setAnchorPoint(engine::Point(0.0f, 0.0f));
  button->setPosition(kButtonAt);
  button_ = addChild(std::move(button));
}

// Null when the store has no such item. The pointer is fetched anew by each caller and not kept in
// the row.
const engine::ValueMap* ItemListCell::entry() const {
  return ItemData::getInstance().findEntry(0, itemId_);
}

// Leaves out the background, so a row that cannot be shown still has its board.
void ItemListCell::showContent(bool shown) {
  for (engine::Node* node :
       {static_cast<engine::Node*>(picture_), static_cast<engine::Node*>(name_),
        static_cast<engine::Node*>(level_), static_cast<engine::Node*>(next_),
        static_cast<engine::Node*>(button_)})
    node->setVisible(shown);
}

// Returns false when the item is missing, its price is not an amount or its currency has no icon.
// The buy callback is kept in buy_ and put on the button by refreshButton(), so an unusable row
// never carries it.
bool ItemListCell::fill(const std::string& itemId, std::function<void()> buy) {
  // Ends the refreshes of the item shown before. Without this a reused row would gather one more
  // repeating action with each fill, and an unusable row would go on refreshing.
  stopAllActions();
  unscheduleUpdate();
  itemId_ = itemId;
  buy_ = std::move(buy);
  setTag(engine::parseLeadingInt(itemId));
  // A reused row may come from any other item: it starts as a new one would.
  button_->setEnabled(true);
  button_->setAction(nullptr);
  const engine::ValueMap* item = entry();
  const bool usable = item && CurrencyButton::isAmount(textOf(*item, keys::kNextCurrency)) &&
                      !CurrencyButton::iconImage(intOf(*item, keys::kNextCurrencyId), true).empty();
  showContent(usable);
  if (!usable) {
    background_->setTexture(kNotOwnedBackground);
    return false;
  }
  picture_->setTexture("item/item_" + itemId + ".png");
  name_->setText(textOf(*item, "item_name"));
  next_->setText(textOf(*item, keys::kNextText));
  background_->setTexture(intOf(*item, keys::kLevel) == 0 ? kNotOwnedBackground : kOwnedBackground);
  // Both refreshes run once here, as the repeating action starts with a wait and would leave the
  // former item's price on view until then.
  refreshLevelText();
  refreshButton();
  auto again = engine::Sequence::create(engine::Wait::create(kButtonRefreshSeconds),
                                        engine::Call::create([this] { refreshButton(); }));
  runAction(engine::Forever::create(std::move(again)))->setTag(kButtonRefreshAction);
  scheduleUpdate();
  return true;
}

void ItemListCell::update(float) {
  refreshLevelText();
}

void ItemListCell::refreshLevelText() {
  const engine::ValueMap* item = entry();
  if (!item) return;
  if (isTimed(*item)) {
    level_->setText(
        Common::getInstance().convMSFormat2(engine::valueAt(*item, keys::kRemaining).asDouble()));
  } else {
    level_->setText("Lv." + std::to_string(intOf(*item, keys::kLevel)));
  }
}

// Currency 1 is coins, 2 crystals and 3 gems. Any other id counts as a balance of 0, which covers
// no price above 0.
Bigint ItemListCell::balanceOf(int currencyId) {
  const AppData& app = AppData::getInstance();
  switch (currencyId) {
    case 1: return app.getCoin();
    case 2: return app.getCrystal();
    case 3: return app.getGem();
    default: return Bigint(0);
  }
}

// The fraction of a price is dropped before the comparison: 1234.9 asks for 1234. An infinite or
// NaN price has no whole-number form and is refused before the conversion.
bool ItemListCell::canPay(const engine::ValueMap& entry) {
  const double price = engine::valueAt(entry, keys::kNextCurrency).asDouble();
  if (!std::isfinite(price)) return false;
  return balanceOf(intOf(entry, keys::kNextCurrencyId)) >= Bigint::fromDouble(std::trunc(price));
}

// Both flags are needed: an item at its last level that is not valid at the moment still shows a
// price.
bool ItemListCell::offersNothing(const engine::ValueMap& entry) {
  return intOf(entry, keys::kMaxFlag) == 1 && intOf(entry, keys::kValid) == 1;
}

void ItemListCell::refreshButton() {
  const engine::ValueMap* item = entry();
  if (!item) return;
  const int currency = intOf(*item, keys::kNextCurrencyId);
  if (offersNothing(*item)) {
    // The action is taken off as well as the button disabled, and the currency icon switches to
    // its other state. Once either flag changes, a later pass puts the action, price and icon
    // back.
    button_->setAction(nullptr);
    button_->setText(kNoPrice);
    button_->setCurrency(currency, false);
    button_->setEnabled(false);
    return;
  }
  // Gives the button the row's tag, the leading number of the item id, so its handler can tell
  // which item was touched.
  button_->setTag(getTag());
  button_->setAction(buy_);
  button_->setText(Common::getInstance().getNumComma(textOf(*item, keys::kNextCurrency)) + " 個");
  button_->setCurrency(currency, true);
  if (canPay(*item)) button_->setEnabled(true);
}
