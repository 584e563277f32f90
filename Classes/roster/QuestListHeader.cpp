/*
 * Builds the offer of 24-hour operation once and then only updates its picture, texts and buttons.
 * Each refresh takes the first business without it from QuestData and remembers its id;
 * affordability checks and presses work from that id and read the live entry again. A purchase
 * sets the business's flag first, then has the screen rebuild its row, and a last refresh moves on
 * to the next business. The node pointers kept here are borrowed from the child tree, which owns
 * them.
 */
#include "roster/QuestListHeader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"
#include "roster/QuestListLayer.h"
#include "roster/QuestListLook.h"
#include "state/AppData.h"

using namespace QuestKeys;
using engine::Point;
using engine::Size;

namespace {

constexpr const char* kUnavailable = "--";
// Places in the screen's space, from the top of its frame (y) and from the
// screen's centre (x).
constexpr Point kTabIconPlace{-125, 42};
constexpr Point kBoxPlace{3, 22};
// The jewel button sits at (visible width / 2 - 193, ...), the gold button
// right next to it.
constexpr float kGemButtonFromHalfWidth = -193;
constexpr float kButtonsBelowTop = 55;
constexpr float kButtonGap = 2;
constexpr Point kIconInButton{16, 20};
constexpr Point kPriceInButton{44, 20};
constexpr float kPictureScale = 0.5f;
constexpr float kQuestionSize = 8;
constexpr float kPriceSize = 13;

// The lit picture goes with an enabled button, the unlit one with a disabled button.
const char* iconOf(ZtUseAutoType type, bool lit) {
  if (type == ZtUseAutoTypeGem) return lit ? "icon_dia_big.png" : "icon_dia_off_big.png";
  return lit ? "icon_coin_big.png" : "icon_coin_off_big.png";
}

const char* priceKeyOf(ZtUseAutoType type) {
  return type == ZtUseAutoTypeGem ? kAutoPriceGem : kAutoPriceCoin;
}

// Finds the live entry, not a copy, so level and flag are current at each call. Null when no entry
// has the id.
const engine::ValueMap* findEntry(const std::string& quest_id) {
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, kId).asString() == quest_id) return &entry;
  }
  return nullptr;
}

}  // namespace

// Creates the nodes but shows no offer yet: the owner must call refresh() once afterwards, as
// QuestListLayer does when it is set up.
std::unique_ptr<QuestListHeader> QuestListHeader::create(QuestListLayer* screen) {
  auto header = std::make_unique<QuestListHeader>(screen);
  header->build();
  return header;
}

void QuestListHeader::build() {
  // The places below derive from the screen's size, so it must have its final size before the
  // header is made.
  const Size screen = screen_->getContentSize();
  // The origin is the centre, so the upper edge is half the height: in a screen 400 high it is at
  // 200, and the tab icon lands at y 158.
  const float top = screen.height / 2;
  auto icon = engine::Sprite::create("icon_tab1.png");
  icon->setPosition(kTabIconPlace.x, top - kTabIconPlace.y);
  addChild(std::move(icon));

  auto box = engine::Sprite::create("header_txtbox.png");
  box->setPosition(kBoxPlace.x, top - kBoxPlace.y);
  const Size boxSize = box->getContentSize();
  // Starts without an image; refresh() supplies the picture of the business on offer.
  auto picture = engine::Sprite::create();
  picture->setScale(kPictureScale);
  picture->setPosition(boxSize.height / 2 + 2, boxSize.height / 2);
  picture_ = box->addChild(std::move(picture), 0, QuestListTag::kHeaderPicture);
  // The question fills the box right of the picture.
  const float textLeft = boxSize.height + 2;
  auto question = game_label::make("", kQuestionSize, engine::kWhite, engine::HAlign::Center,
                                   Size(boxSize.width - textLeft - 4, 0));
  question->setPosition(textLeft + (boxSize.width - textLeft - 4) / 2, boxSize.height / 2);
  question_ = box->addChild(std::move(question), 1, QuestListTag::kHeaderQuestion);
  addChild(std::move(box), 0, QuestListTag::kHeaderBox);

  const float halfWidth = screen.width / 2;
  const float y = top - kButtonsBelowTop;
  // The jewel button comes first because the gold button's place depends on its width. On a screen
  // 320 wide it sits at x -33; if it is 40 wide, the gold button goes to -33 + 40 + 2 = 9.
  gem_ = addPayButton(ZtUseAutoTypeGem, halfWidth + kGemButtonFromHalfWidth, y);
  const float gemWidth = gem_.item->getContentSize().width;
  gold_ = addPayButton(ZtUseAutoTypeCoin,
                       halfWidth + kGemButtonFromHalfWidth + gemWidth + kButtonGap, y);
}

QuestListHeader::PayButton QuestListHeader::addPayButton(ZtUseAutoType type, float x, float y) {
  const bool gem = type == ZtUseAutoTypeGem;
  auto item = quest_list_look::makeButton();
  // The button lives in this header's own child tree, so the captured pointer stays valid for as
  // long as the button exists.
  item->setCallback([this, type](engine::MenuItem*) { buy(type); });
  item->setPosition(x, y);
  PayButton button;
  auto icon = engine::Sprite::create(iconOf(type, false));
  icon->setPosition(kIconInButton);
  button.icon =
      item->addChild(std::move(icon), 1, gem ? QuestListTag::kGemIcon : QuestListTag::kGoldIcon);
  auto price = game_label::make(kUnavailable, kPriceSize);
  price->setPosition(kPriceInButton);
  button.price =
      item->addChild(std::move(price), 1, gem ? QuestListTag::kGemPrice : QuestListTag::kGoldPrice);
  auto menu = engine::Menu::create(std::move(item));
  // The menu now owns the item and the local pointer is empty, so the item is fetched back as the
  // menu's first child. The icon and price pointers taken earlier stay good, since only ownership
  // moved.
  button.item = static_cast<engine::MenuItem*>(menu->getChildren().front().get());
  menu->setPosition(0, 0);
  // The fixed tag goes on the menu, not on the item inside it; refresh() gives the item the number
  // of the offered business as its tag.
  addChild(std::move(menu), 1, gem ? QuestListTag::kGemButton : QuestListTag::kGoldButton);
  return button;
}

void QuestListHeader::showButton(PayButton& button, ZtUseAutoType type, bool enabled,
                                 const std::string& price) {
  button.item->setEnabled(enabled);
  button.icon->setTexture(iconOf(type, enabled));
  button.price->setText(price);
}

void QuestListHeader::showNothingOffered() {
  // An empty id is what makes buy() refuse a press while nothing is on offer.
  offeredId_.clear();
  picture_->setTexture(std::shared_ptr<const engine::Texture>());
  question_->setText(kUnavailable);
  for (auto [button, type] :
       {std::pair{&gold_, ZtUseAutoTypeCoin}, std::pair{&gem_, ZtUseAutoTypeGem}}) {
    // Drops the number of the business offered before, so the button no longer refers to it.
    button->item->setTag(engine::Node::kInvalidTag);
    showButton(*button, type, false, kUnavailable);
  }
}

bool QuestListHeader::affordable(ZtUseAutoType type) const {
  const engine::ValueMap* entry = findEntry(offeredId_);
  if (!entry) return false;
  // A business must have been bought, at level 1 or above, before 24-hour operation can be added.
  if (engine::valueAt(*entry, kLevel).asInt() == 0) return false;
  if (engine::valueAt(*entry, kAuto).asInt() != 0) return false;
  const std::string price = engine::valueAt(*entry, priceKeyOf(type)).asString();
  // Tested before the text is turned into a Bigint below, so malformed prices never reach the
  // comparison.
  if (!quest_list_look::isWholeNumber(price)) return false;
  // Jewels are compared with the exact whole number. For gold the rounding of a double matters
  // above 2^53: a price of 9007199254740993 is compared as 9007199254740992.
  AppData& app = AppData::getInstance();
  if (type == ZtUseAutoTypeGem) return app.getGem() >= Bigint(price);
  // The gold price is paid as a double; compare what will be charged.
  return app.getCoin() >= Bigint::fromDouble(Bigint(price).toDouble());
}

bool QuestListHeader::refresh() {
  const engine::ValueMap offer = QuestData::getInstance().getNextAutoQuestInfo();
  if (offer.empty()) {
    showNothingOffered();
    return false;
  }
  offeredId_ = engine::valueAt(offer, kId).asString();
  picture_->setTexture(quest_list_look::picture(offeredId_));
  const std::string name = engine::valueAt(offer, "quest_name").asString();
  question_->setText("『" + name + "』を24時間営業にしますか？");
  // The leading digits of the id become the tag, so id "12" gives 12.
  const int tag = engine::parseLeadingInt(offeredId_);
  for (const ZtUseAutoType type : {ZtUseAutoTypeCoin, ZtUseAutoTypeGem}) {
    const std::string price = engine::valueAt(offer, priceKeyOf(type)).asString();
    // The insert succeeds only the first time for a given business and currency, so a bad price is
    // logged once although refresh() runs on every tick.
    if (!quest_list_look::isWholeNumber(price) &&
        reportedPrices_.insert(offeredId_ + priceKeyOf(type)).second) {
      engine::logWarning("business list: " + std::string(priceKeyOf(type)) + " of business \"" +
                         offeredId_ + "\" is not a whole number; not offered");
    }
    PayButton& button = type == ZtUseAutoTypeGem ? gem_ : gold_;
    button.item->setTag(tag);
    Common& common = Common::getInstance();
    const std::string shown = !quest_list_look::isWholeNumber(price) ? std::string(kUnavailable)
                              : type == ZtUseAutoTypeGem ? common.getNumComma(price) + " 個"
                                                         : common.convZtUnit(price);
    // A malformed price also fails affordable(), so a button showing "--" is disabled too.
    showButton(button, type, affordable(type), shown);
  }
  return true;
}

void QuestListHeader::buy(ZtUseAutoType type) {
  // The balance may have dropped since the last refresh left the button on.
  if (offeredId_.empty() || !affordable(type)) {
    // Brings the buttons back in line with the balance that refused the press.
    refresh();
    return;
  }
  // A copy, because refresh() overwrites offeredId_; the purchase and the row rebuild must both
  // concern the business that was pressed.
  const std::string id = offeredId_;
  Sound::play(ZT_SOUND_SE_BUY);
  // Must come before the rebuild and the refresh: both read the flag it sets, and without it the
  // same business would be offered again.
  QuestData::getInstance().setAutoQuest(id, type);
  screen_->rebuildRowOf(id);
  refresh();
}
