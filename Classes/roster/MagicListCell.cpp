/*
 * Turns one MagicData entry into a visible row and keeps its button up to date. Filling the row
 * writes the texts and pictures, remembers only the entry's id and starts a repeating timer; each
 * tick and each press then looks the entry up again by that id, so no pointer into the list is
 * kept between calls. One shared check decides whether an entry can be shown, and an entry that
 * fails it while being filled or refreshed empties the row. The children have to be built first,
 * because filling, refreshing and clearing use their pointers unchecked.
 */
#include "roster/MagicListCell.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/MagicData.h"
#include "engine/event/EventDispatcher.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

constexpr int kCoin = 1;
constexpr int kCrystal = 2;
constexpr int kGem = 3;

constexpr const char* kBackgroundOwned = "bord_1.png";
constexpr const char* kBackgroundNotOwned = "bord_1_off.png";
constexpr const char* kButtonImage = "btn_1.png";

// The row, from its lower left corner.
constexpr engine::Point kPictureAt{5, 5};
constexpr engine::Point kNameAt{70, 50};
constexpr float kNameSize = 10;
constexpr float kLevelFromCentre = 20;  // right of half the row width
constexpr float kLevelY = 50;
constexpr float kLevelSize = 9;
constexpr engine::Point kNextLevelAt{70, 4};
constexpr engine::Size kNextLevelBox{105, 40};
constexpr float kNextLevelSize = 8;
constexpr engine::Point kButtonAt{240, 25};
// Inside the button.
constexpr float kIconX = 14;
constexpr float kPriceRightInset = 5;
constexpr float kPriceSize = 13;
constexpr float kPriceGap = 2;  // between the icon and the price

constexpr engine::Rgb kDarkText{60, 27, 2};
constexpr engine::Rgba kWhiteOutline{255, 255, 255, 255};
constexpr engine::Rgb kDisabledTint{126, 126, 126};

const char* kMaxedPrice = "--";

// A plain non-negative number: digits with at most one decimal point.
bool isNumberText(std::string_view text) {
  bool digit = false;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Texts without a digit, such as "" or ".", reach this point and are refused. "12.5" passes,
  // while "1.2.3" already fails at its second point and "-5" at the sign.
  return digit;
}

bool isWholeNumberText(std::string_view text) {
  // The check for empty is needed: find_first_not_of also answers npos for a text without
  // characters.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

struct CurrencyIcons {
  int currencyId;
  const char* normal;
  const char* off;
};
// A further currency needs a row here and a branch in canPay. With the row alone the entry would
// be shown, but canPay would answer false for it.
constexpr CurrencyIcons kCurrencyIcons[] = {
    {kCoin, "icon_coin_big.png", "icon_coin_off_big.png"},
    {kCrystal, "icon_crystal_big.png", "icon_crystal_off_big.png"},
    {kGem, "icon_dia_big.png", "icon_dia_off_big.png"},
};

// "" for a currency the game does not know.
std::string currencyIconFile(int currencyId, bool off) {
  for (const CurrencyIcons& icons : kCurrencyIcons) {
    if (icons.currencyId == currencyId) return off ? icons.off : icons.normal;
  }
  return "";
}

// The next level's terms, read from the entry at each use. The price stays text, as the number
// check, the comma grouping and canPay all take text. For a maxed entry the price is ignored, but
// the currency still picks the grey icon.
struct Offer {
  bool maxed = false;
  int currencyId = 0;
  std::string price;
};

Offer offerOf(const engine::ValueMap& entry) {
  return Offer{engine::valueAt(entry, "item_lv_max_flag").asInt() == 1,
               engine::valueAt(entry, "next_item_get_currency_id").asInt(),
               engine::valueAt(entry, "next_item_get_currency").asString()};
}

// Whether the row can show the entry and sell its next level.
bool showable(const engine::ValueMap& entry) {
  // The id becomes the cell's tag, part of the picture's file name and the key of later lookups,
  // so an entry without a usable one is refused even when it is maxed.
  if (!isWholeNumberText(engine::valueAt(entry, "magic_id").asString())) return false;
  const Offer offer = offerOf(entry);
  // Comes before the currency and price checks, since an entry with nothing left to sell may lack
  // both.
  if (offer.maxed) return true;
  return !currencyIconFile(offer.currencyId, false).empty() && isNumberText(offer.price);
}

// Null for an emptied row or an id no longer in the list. The pointer leads into MagicData's own
// entry, so callers fetch it anew instead of storing it.
engine::ValueMap* liveEntry(const std::string& id) {
  if (id.empty()) return nullptr;
  return MagicData::getInstance().findEntry(0, id);
}

}  // namespace

std::unique_ptr<MagicListCell> MagicListCell::create(float width) {
  auto cell = std::make_unique<MagicListCell>();
  cell->build(width);
  return cell;
}

void MagicListCell::build(float width) {
  auto background = engine::Sprite::create(kBackgroundNotOwned);
  background->setAnchorPoint(engine::Point(0, 0));
  background_ = addChild(std::move(background));

  auto picture = engine::Sprite::create();
  picture->setAnchorPoint(engine::Point(0, 0));
  picture->setPosition(kPictureAt);
  picture_ = addChild(std::move(picture));

  auto name = game_label::make("", kNameSize);
  name->setAnchorPoint(engine::Point(0, 0));
  name->setPosition(kNameAt);
  name_ = addChild(std::move(name));

  auto level = game_label::make("", kLevelSize, kDarkText);
  level->setOutline(kWhiteOutline, game_label::kOutlineWidth);
  level->setAnchorPoint(engine::Point(0, 0));
  // Only this element depends on the row's width: at 320 it starts at 160 + 20 = 180.
  level->setPosition(width / 2 + kLevelFromCentre, kLevelY);
  level_ = addChild(std::move(level));

  auto next = game_label::make("", kNextLevelSize, game_label::kHighlight, engine::HAlign::Left,
                               kNextLevelBox);
  next->setVAlign(engine::VAlign::Bottom);
  next->setAnchorPoint(engine::Point(0, 0));
  next->setPosition(kNextLevelAt);
  nextLevel_ = addChild(std::move(next));

  auto button = engine::Button::create(kButtonImage, kButtonImage);
  button->setAnchorPoint(engine::Point(0, 0));
  button->setPosition(kButtonAt);
  button->setColorCascades(true);
  button->setClickCallback([this](engine::Button*) { levelUp(); });
  const engine::Size buttonSize = button->getContentSize();
  auto icon = engine::Sprite::create();
  icon->setPosition(kIconX, buttonSize.height / 2);
  icon_ = button->addChild(std::move(icon));
  auto price = game_label::make("", kPriceSize);
  // Anchored at the middle of its right edge, so a longer price grows leftwards to the icon and
  // the shrinking in refreshButton leaves the right edge in place.
  price->setAnchorPoint(engine::Point(1, 0.5f));
  price->setPosition(buttonSize.width - kPriceRightInset, buttonSize.height / 2);
  price_ = button->addChild(std::move(price));
  button_ = addChild(std::move(button));

  setContentSize(engine::Size(width, kHeight));
  setShown(false);
}

void MagicListCell::setShown(bool shown) {
  // icon_ and price_ are not listed because they are children of button_.
  for (engine::Node* node : std::initializer_list<engine::Node*>{background_, picture_, name_,
                                                                 level_, nextLevel_, button_})
    node->setVisible(shown);
}

bool MagicListCell::fill(const engine::ValueMap& entry) {
  if (!showable(entry)) {
    // A recycled cell may still hold another entry with its timer running, so a refusal has to
    // empty it.
    clear();
    return false;
  }
  // Must be stored before refreshButton runs, which finds its entry through this id alone.
  magicId_ = engine::valueAt(entry, "magic_id").asString();
  setTag(engine::parseLeadingInt(magicId_));
  const engine::Value& level = engine::valueAt(entry, "item_lv");
  background_->setTexture(level.asInt() > 0 ? kBackgroundOwned : kBackgroundNotOwned);
  // Id "12" gives "magic/magic_12.png".
  picture_->setTexture(Common::getInstance().stringReplace("magic/magic_%s.png", "%s", magicId_));
  name_->setText(engine::valueAt(entry, "magic_name").asString());
  level_->setText("Lv." + std::to_string(level.asInt()));
  nextLevel_->setText(engine::valueAt(entry, "next_item_txt1").asString());
  setShown(true);
  refreshButton();
  // clear() and MagicListLayer::makeCell stop the timer by this same name.
  schedule([this](double) { refreshButton(); }, kRefreshSeconds, kRefreshTimer);
  return true;
}

void MagicListCell::clear() {
  unschedule(kRefreshTimer);
  // With the id gone, a late tick or press finds no entry and changes nothing.
  magicId_.clear();
  setTag(kInvalidTag);
  setShown(false);
}

// Updates the button's part of the row only. Name, level, background and next-level text stay as
// fill wrote them, so a change to those has to go through fill.
void MagicListCell::refreshButton() {
  const engine::ValueMap* entry = liveEntry(magicId_);
  if (!entry || !showable(*entry)) {
    clear();
    return;
  }
  const Offer offer = offerOf(*entry);
  // Grey stands for a maxed entry, not for a short balance; the latter shows in the button's tint
  // below.
  const std::string iconFile = currencyIconFile(offer.currencyId, offer.maxed);
  // Only a maxed entry in an unknown currency gets here without a file, as showable refuses the
  // others. The old texture is dropped so that a recycled row does not keep a wrong icon.
  if (iconFile.empty())
    icon_->setTexture(std::shared_ptr<const engine::Texture>());
  else
    icon_->setTexture(iconFile);
  bool enabled = false;
  if (offer.maxed) {
    price_->setText(kMaxedPrice);
  } else {
    price_->setText(Common::getInstance().getNumComma(offer.price) + " 個");
    enabled = offer.currencyId == kGem || canPay(offer.currencyId, offer.price);
  }
  // A long price shrinks to the room right of the icon.
  const float room = button_->getContentSize().width - kPriceRightInset - kIconX -
                     icon_->getContentSize().width / 2 - kPriceGap;
  const float width = price_->getContentSize().width;
  // With a button 100 wide and an icon 20 wide the room is 100 - 5 - 14 - 10 - 2 = 69, so a price
  // 92 wide is scaled to 0.75. The 1.0 undoes the shrinking left by an earlier, longer price.
  price_->setScale(width > room && width > 0 ? room / width : 1.0f);
  button_->setEnabled(enabled);
  button_->setColor(enabled ? engine::kWhite : kDisabledTint);
}

void MagicListCell::levelUp() {
  // The button's state can be a second old, so entry, price and balance are all read again before
  // anything is bought.
  const engine::ValueMap* entry = liveEntry(magicId_);
  if (!entry || !showable(*entry)) return;
  const Offer offer = offerOf(*entry);
  if (offer.maxed) return;
  if (canPay(offer.currencyId, offer.price)) {
    Sound::play(ZT_SOUND_SE_BUY);
    const std::string id = magicId_;
    MagicData::getInstance().levelupItem(id);
    // The entry is looked up again instead of reusing the pointer from before the purchase. fill
    // is called rather than refreshButton because level, background and next-level text change
    // too.
    if (const engine::ValueMap* bought = liveEntry(id)) fill(*bought);
    return;
  }
  if (offer.currencyId == kGem) engine::EventDispatcher::getInstance().send(kShopMoveShowEvent);
}

bool MagicListCell::canPay(int currencyId, std::string_view price) {
  const AppData& app = AppData::getInstance();
  Bigint balance;
  if (currencyId == kCoin) {
    balance = app.getCoin();
  } else if (currencyId == kCrystal) {
    balance = app.getCrystal();
  } else if (currencyId == kGem) {
    balance = app.getGem();
  } else {
    return false;
  }
  // The fraction is dropped in the player's favour: a price of "99.9" is covered by a balance of
  // 99.
  const double whole = std::trunc(engine::parseLeadingDouble(price));
  // Beyond the 64-bit range the price is the range's end.
  constexpr double kLargest = static_cast<double>(std::numeric_limits<int64_t>::max());
  constexpr double kSmallest = static_cast<double>(std::numeric_limits<int64_t>::min());
  int64_t amount = 0;
  // The largest int64_t, 9223372036854775807, has no exact double, so kLargest is
  // 9223372036854775808. The test has to be >=, because casting that very value to int64_t would
  // be undefined.
  if (whole >= kLargest)
    amount = std::numeric_limits<int64_t>::max();
  else if (whole <= kSmallest)
    amount = std::numeric_limits<int64_t>::min();
  else
    amount = static_cast<int64_t>(whole);
  return balance >= Bigint(amount);
}
