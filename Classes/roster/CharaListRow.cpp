/*
 * Builds the widgets for one roster entry and keeps its purchase button in step with the roster
 * and the gold balance. show() clears the old content, checks the figures, builds the parts and
 * starts a timer that reruns refreshPurchase(). The parts belong to the node tree and the members
 * merely point at them, so they are valid only between two calls of show(). Prices and attacks
 * pass through CharaListLayer's conversions and then convZtUnit() before display. A tap only calls
 * the callback; the row changes no game data itself.
 */
#include "roster/CharaListRow.h"

#include <algorithm>

#include "engine/scene/Geometry.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "roster/CharaData.h"
#include "roster/CharaListLayer.h"
#include "state/AppData.h"

namespace {

// Layout of a row, in the row's space (lower left corner at (0, 0)).
constexpr engine::Point kBackgroundAt{0.0f, 2.0f};  // lower left
constexpr engine::Point kPictureAt{5.0f, 5.0f};     // lower left
constexpr engine::Point kNameAt{70.0f, 40.0f};      // lower left of its box
// From (70, 40) the box reaches x = 175 and y = 70, the full row height. In a row 320 wide the
// level label sits just right of it, at 160 + 20 = 180.
constexpr engine::Size kNameBox{105.0f, 30.0f};
constexpr float kNameSize = 11.0f;
constexpr float kLevelFromMiddle = 20.0f;  // x = row width / 2 + this
constexpr float kLevelY = 50.0f;
constexpr float kLevelSize = 9.0f;
constexpr engine::Point kAttackIconAt{78.0f, 28.0f};
constexpr float kAttackIconScale = 0.2f;
constexpr engine::Point kAttackCaptionAt{88.0f, 28.0f};  // left middle
constexpr float kAttackCaptionSize = 9.0f;
constexpr engine::Point kAttackAt{72.0f, 12.0f};  // left middle
constexpr float kAttackSize = 14.0f;
constexpr engine::Point kButtonAt{240.0f, 24.0f};
constexpr engine::Point kCoinIconAt{14.0f, 20.0f};  // in the button
constexpr engine::Point kPriceAt{44.0f, 20.0f};     // in the button
constexpr float kPriceSize = 13.0f;
constexpr engine::Point kGainBubbleAt{240.0f, 57.0f};
constexpr float kGainSize = 9.0f;

constexpr const char* kOwnedBackground = "bord_1.png";
constexpr const char* kUnownedBackground = "bord_1_off.png";
constexpr const char* kPictureFormat = "chara/chara_%s.png";
constexpr const char* kAttackIcon = "icon_tab2.png";
constexpr const char* kAttackCaption = "攻撃力";
constexpr const char* kButtonImage = "btn_1.png";
constexpr const char* kCoinIcon = "icon_coin_big.png";
constexpr const char* kCoinIconOff = "icon_coin_off_big.png";
constexpr const char* kGainBubble = "subpopup.png";

// Integer fields such as chara_lv come back as text too, so the same number test serves both saved
// and master values.
std::string field(const engine::ValueMap& map, const char* key) {
  return engine::valueAt(map, key).asString();
}

// A whole non-negative decimal number, as the roster's figures must be.
bool isNumber(const std::string& text) {
  // The empty test is needed because all_of() is true for an empty range. "-5", "1.5" and " 7" are
  // all refused; the length is not limited.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string pictureOf(const std::string& image) {
  std::string file = kPictureFormat;
  return file.replace(file.find("%s"), 2, image);
}

// "+%s" of the short form; a weaker next hero shows its loss with "-".
std::string gainText(const Bigint& gain) {
  // convZtUnit() is given the size without its sign: a gain of -250 is turned into 250 by
  // subtracting it from zero, and the "-" is put in front afterwards. A gain of zero takes the "+"
  // branch.
  Common& common = Common::getInstance();
  if (gain < Bigint(0)) return "-" + common.convZtUnit((Bigint(0) - gain).toString());
  return "+" + common.convZtUnit(gain.toString());
}

}  // namespace

bool CharaListRow::show(const engine::ValueMap& entry, Purchase purchase) {
  removeAllChildren();
  // The timer must stop before the checks below: a recycled row that turns out unusable returns
  // early and would otherwise keep its old timer. The pointers are cleared for the same reason,
  // since their nodes have just been removed.
  unschedule(kRefreshTimer);
  button_ = nullptr;
  coinIcon_ = nullptr;
  price_ = nullptr;
  gainBubble_ = nullptr;
  gain_ = nullptr;
  purchaseRow_ = false;
  purchase_ = std::move(purchase);
  charaId_ = field(entry, "chara_id");

  const std::string level = field(entry, "chara_lv");
  bool usable = isNumber(charaId_) && isNumber(level) && isNumber(field(entry, "chara_atk"));
  // Empty at the hero's last level, which is no error, so the next level's figures are tested only
  // when there is one.
  const engine::ValueMap next = CharaData::getInstance().getNextLevelData(charaId_);
  if (!next.empty())
    usable = usable && isNumber(field(next, "currency_id1")) && isNumber(field(next, "chara_atk"));
  buildBackground(engine::parseLeadingInt(level) > 0);
  if (!usable) return false;

  buildFigures(entry);
  buildButton(engine::parseLeadingInt(charaId_));
  // Comes after buildButton(), whose widgets it fills in. Without this direct call the row would
  // show no offer until the first timer tick a second later.
  refreshPurchase();
  schedule([this](double) { refreshPurchase(); }, kRefreshSeconds, kRefreshTimer);
  return true;
}

void CharaListRow::buildBackground(bool owned) {
  auto background = engine::Sprite::create(owned ? kOwnedBackground : kUnownedBackground);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background->setPosition(kBackgroundAt);
  addChild(std::move(background), 0, kBackgroundTag);
}

void CharaListRow::buildFigures(const engine::ValueMap& entry) {
  auto picture = engine::Sprite::create(pictureOf(field(entry, "chara_img")));
  picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
  picture->setPosition(kPictureAt);
  addChild(std::move(picture), 0, kPictureTag);

  auto name = game_label::make(field(entry, "chara_name"), kNameSize, engine::kWhite,
                               engine::HAlign::Left, kNameBox);
  name->setAnchorPoint(engine::Point(0.0f, 0.0f));
  name->setPosition(kNameAt);
  addChild(std::move(name), 0, kNameTag);

  auto level = game_label::make("Lv." + field(entry, "chara_lv"), kLevelSize);
  level->setPosition(width_ / 2 + kLevelFromMiddle, kLevelY);
  addChild(std::move(level), 0, kLevelTag);

  auto icon = engine::Sprite::create(kAttackIcon);
  icon->setScale(kAttackIconScale);
  icon->setPosition(kAttackIconAt);
  addChild(std::move(icon));
  auto caption = game_label::make(kAttackCaption, kAttackCaptionSize);
  caption->setAnchorPoint(engine::Point(0.0f, 0.5f));
  caption->setPosition(kAttackCaptionAt);
  addChild(std::move(caption));

  // A hero not yet bought has level 0 but carries the figures of level 1, so its row reads "Lv.0"
  // beside the attack it would start with.
  const Bigint attack = CharaListLayer::convCharaAttack(field(entry, "chara_atk"));
  auto value = game_label::make(Common::getInstance().convZtUnit(attack.toString()), kAttackSize,
                                game_label::kHighlight);
  value->setAnchorPoint(engine::Point(0.0f, 0.5f));
  value->setPosition(kAttackAt);
  addChild(std::move(value), 0, kAttackTag);
}

// The parts start in the no-offer look, and refreshPurchase() decides the rest. Coin and price are
// children of the button and use its coordinates; the bubble hangs on the row.
void CharaListRow::buildButton(int tag) {
  auto button = engine::Button::create(kButtonImage);
  button->setPosition(kButtonAt);
  button_ = addChild(std::move(button), 0, tag);

  auto coin = engine::Sprite::create(kCoinIconOff);
  coin->setPosition(kCoinIconAt);
  coinIcon_ = button_->addChild(std::move(coin), 0, kCoinIconTag);
  auto price = game_label::make(kNoOffer, kPriceSize);
  price->setPosition(kPriceAt);
  price_ = button_->addChild(std::move(price), 0, kPriceTag);

  auto bubble = engine::Sprite::create(kGainBubble);
  bubble->setPosition(kGainBubbleAt);
  // Read before the move below, which leaves bubble null.
  const engine::Size bubbleSize = bubble->getContentSize();
  gainBubble_ = addChild(std::move(bubble), 0, kGainBubbleTag);
  auto gain = game_label::make("", kGainSize, game_label::kHighlight);
  gain->setPosition(bubbleSize.width / 2, bubbleSize.height / 2);
  // As a child of the bubble, the text is hidden and shown along with it.
  gain_ = gainBubble_->addChild(std::move(gain), 0, kGainTag);
}

void CharaListRow::refreshPurchase() {
  if (!button_) return;
  CharaData& roster = CharaData::getInstance();
  const engine::ValueMap next = roster.getNextLevelData(charaId_);
  const engine::ValueMap target = roster.getCurrentData(true);
  const std::string price = field(next, "currency_id1");
  const std::string attack = field(next, "chara_atk");
  // With every hero complete the target is the last hero, so the id alone is not enough and
  // comp_flag is tested too. The numbers are checked again because the next level's row changes
  // after a purchase.
  purchaseRow_ = !next.empty() && field(target, "chara_id") == charaId_ &&
                 engine::valueAt(target, "comp_flag").asInt() != 1 && isNumber(price) &&
                 isNumber(attack);
  if (!purchaseRow_) {
    showNoOffer();
    return;
  }
  const Bigint cost = CharaListLayer::convCharaPrice(price);
  price_->setText(Common::getInstance().convZtUnit(cost.toString()));
  // The attack in use is that of the owned hero being raised, or of the last complete hero while
  // the next is not bought. The new attack is compared with that one, not with this row's own.
  // Example: 120 against 100 gives 20, and a factor of 1.5 makes it "+" and the short form of 30.
  // The effect is applied once, to the difference, so both attacks enter unscaled.
  const std::string inUse = field(roster.getCurrentData(false), "chara_atk");
  const Bigint difference = Bigint(attack).scaled(1.0) - Bigint(inUse).scaled(1.0);
  gain_->setText(gainText(CharaListLayer::convCharaAttack(difference.toString())));
  gainBubble_->setVisible(true);

  // A balance equal to the cost is enough, matching purchase(), which refuses only a smaller one.
  const bool affordable = AppData::getInstance().getCoin() >= cost;
  coinIcon_->setTexture(affordable ? kCoinIcon : kCoinIconOff);
  button_->setEnabled(affordable);
  button_->setClickCallback([this](engine::Button*) {
    // Calling an empty std::function throws, so a row given no callback ignores the click.
    if (purchase_) purchase_(this);
  });
}

// Takes back everything an offer sets, callback included, because a row can lose its offer while
// in view, for example when its hero becomes complete. The button's parts must exist: the pointers
// are not tested here, and refreshPurchase() returns earlier when there is no button.
void CharaListRow::showNoOffer() {
  price_->setText(kNoOffer);
  gainBubble_->setVisible(false);
  coinIcon_->setTexture(kCoinIconOff);
  button_->setEnabled(false);
  button_->setClickCallback(nullptr);
}
