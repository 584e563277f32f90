/*
 * Fills one table cell with a business's picture, texts, time bar and buttons, then keeps them in
 * step with the store, which stays the holder of the figures. build() looks the business up by
 * index, checks its table figures, creates the children and keeps plain pointers to those that
 * change later. From then on refresh() rewrites price, gain, income and level, and followRun() the
 * time and bar; both read the entry afresh. Presses are passed to the screen together with the
 * row. Once a single run is paid, followRun() calls build() again, so the children can be replaced
 * in the middle of an update.
 */
#include "roster/QuestListRow.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/TrackingMenu.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"
#include "roster/QuestListLayer.h"
#include "roster/QuestListLook.h"
#include "state/AppData.h"

using namespace QuestKeys;
using engine::Point;
using engine::Size;

namespace {

constexpr double kRefreshInterval = 1.0;
constexpr const char* kUnavailable = "--";
// The row's background is fitted into the row with a small gap to the next.
constexpr float kBackgroundHeight = 66.0f;
constexpr Point kPicturePlace{35, 35};
constexpr Point kAutoMarkPlace{52, 12};
constexpr Point kNamePlace{70, 48};
constexpr Point kLevelPlace{70, 31};
constexpr Point kBarPlace{70, 19};
constexpr float kBarScale = 0.8f;
constexpr Point kIncomeIconPlace{77, 8};
constexpr Point kIncomePlace{85, 8};
constexpr Point kTimePlace{198, 8};
constexpr Point kLevelUpPlace{240, 46};
// This place and the next are inside the level-up button, not the row, because the icon and the
// price are the button's children.
constexpr Point kLevelUpIconPlace{16, 20};
constexpr Point kLevelUpPricePlace{44, 20};
constexpr Point kGainPlace{240, 13};
// The picture of a running business breathes: up to 1.1 and back, 0.5 s each.
constexpr double kPulseHalf = 0.5;
constexpr float kPulseScale = 1.1f;

const char* coinIcon(bool lit) {
  return lit ? "icon_coin_big.png" : "icon_coin_off_big.png";
}

// `place` is the middle of the text's left edge, so texts of different lengths start at the same
// x.
std::unique_ptr<engine::Label> leftLabel(const std::string& text, float size, engine::Rgb color,
                                         Point place, float width) {
  auto label = game_label::make(text, size, color, engine::HAlign::Left, Size(width, 0));
  label->setAnchorPoint(Point(0, 0.5f));
  label->setPosition(place);
  return label;
}

std::string text(const engine::ValueMap& map, const char* key) {
  return engine::valueAt(map, key).asString();
}

int number(const engine::ValueMap& map, const char* key) {
  return engine::valueAt(map, key).asInt();
}

}  // namespace

// The screen is kept as a plain pointer and used by the buttons, the checks and the frame update,
// so it must outlive the row.
std::unique_ptr<QuestListRow> QuestListRow::create(QuestListLayer* screen) {
  return std::make_unique<QuestListRow>(screen);
}

// Looks the business up on each call instead of keeping a pointer, so callers see what the last
// tick or purchase wrote. An index below 0 or past the end gives null; the sign is tested first
// because a negative index cast to size_t would become huge.
const engine::ValueMap* QuestListRow::entry() const {
  const engine::ValueVector& list = QuestData::getInstance().getQuestList();
  if (index() < 0 || static_cast<size_t>(index()) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index())].asMap();
}

// Tests the id first, since it is used to find the level rows, then the figures of the level shown
// and of the next one. refresh() turns such texts into numbers, so a row that fails here must not
// get that far. The first fault is reported to the screen and ends the check.
bool QuestListRow::checkFigures(const engine::ValueMap& entry) {
  const std::string id = text(entry, kId);
  if (!quest_list_look::isWholeNumber(id)) {
    screen_->reportBadRow(id, "its id is not a number");
    return false;
  }
  QuestData& quests = QuestData::getInstance();
  const int level = number(entry, kLevel);
  // An unbought business has level 0 and is shown with the figures of level 1, so for it `shown`
  // and `next` are the same table row.
  const engine::ValueMap shown = quests.getQuestInfo(id, std::max(level, 1));
  if (shown.empty()) {
    screen_->reportBadRow(
        id, "no row for level " + std::to_string(std::max(level, 1)) + " in " + levelTableName(id));
    return false;
  }
  const engine::ValueMap next = quests.getQuestInfo(id, level + 1);
  for (const engine::ValueMap* row : {&shown, &next}) {
    // An empty `next` is no fault: it means there is no further level, which refresh() shows as
    // unavailable.
    if (row->empty()) continue;
    for (const char* column : kLevelColumns) {
      if (quest_list_look::isWholeNumber(text(*row, column))) continue;
      screen_->reportBadRow(id, std::string("column ") + column + " of " + levelTableName(id) +
                                    " is not a whole number");
      return false;
    }
  }
  return true;
}

void QuestListRow::build(std::ptrdiff_t idx) {
  removeAllChildren();
  unscheduleAll();
  unscheduleUpdate();
  stopAllActions();
  // The old children are gone, so their pointers must not survive. refresh() takes a null
  // levelUp_, and followRun() a null bar_, as a row without content; this covers both early
  // returns below.
  level_ = income_ = time_ = price_ = gain_ = nullptr;
  bar_ = levelUpIcon_ = nullptr;
  levelUp_ = nullptr;
  gainBubble_ = nullptr;
  followsRun_ = false;
  questId_.clear();
  setIndex(idx);

  const engine::ValueMap* found = entry();
  if (!found) return;
  const engine::ValueMap& quest = *found;
  // Set before the children are made: the buttons and the level lookups below use questId_.
  questId_ = text(quest, kId);
  if (!checkFigures(quest)) {
    // With bad figures the cell gets the "off" background alone, without buttons or timers.
    addBackground(false);
    return;
  }
  const bool bought = number(quest, kLevel) > 0;
  const bool forGood = number(quest, kAuto) == 1;
  const int left = number(quest, kNowSecond);
  const bool running = forGood || left > 0;
  // When a single run has 1 left, the next tick sets it to 0 and kOnceEnd to 1; the tick after
  // that pays and clears kOnceEnd. Between those two ticks the row is neither running nor free to
  // start.
  const bool payoutDue = !forGood && left == 0 && number(quest, kOnceEnd) == 1;

  addBackground(bought);
  addPicture(quest, running);
  addStartButton(bought && !forGood && !running && !payoutDue);
  auto mark = engine::Sprite::create("icon_24h.png");
  mark->setPosition(kAutoMarkPlace);
  mark->setVisible(bought && forGood);
  addChild(std::move(mark), 2, QuestListTag::kAutoMark);
  addTexts(quest);
  addTimeBar();
  addLevelUpButton();
  addGainBubble();

  // Must follow all the add calls, since refresh() writes through the pointers they set.
  refresh();
  schedule([this](double) { refresh(); }, kRefreshInterval, kRefreshKey);
  // A due payout is followed as well, because followRun() is what notices the payment and brings
  // the start button back.
  followsRun_ = running || payoutDue;
  if (followsRun_) {
    followRun();
    scheduleUpdate();
  }
}

void QuestListRow::addBackground(bool bought) {
  auto background = engine::Sprite::create(bought ? "bord_2.png" : "bord_2_off.png");
  const Size size = getContentSize();
  background->setPosition(size.width / 2, size.height / 2);
  const float high = background->getContentSize().height;
  // Stretches the height alone: a picture 60 high gets 66 / 60 = 1.1. A height of 0 is left
  // unscaled, as it would divide by zero.
  if (high > 0) background->setScaleY(kBackgroundHeight / high);
  addChild(std::move(background), -1, QuestListTag::kRowBackground);
}

void QuestListRow::addPicture(const engine::ValueMap& quest, bool pulses) {
  auto picture = engine::Sprite::create(quest_list_look::picture(text(quest, kId)));
  picture->setPosition(kPicturePlace);
  engine::Sprite* shown = addChild(std::move(picture), 0, QuestListTag::kPicture);
  if (!pulses) return;
  // One breath takes a second and ends at scale 1, where the next begins, so the loop shows no
  // jump.
  shown->runAction(engine::Forever::create(
      engine::Sequence::create(engine::ScaleTo::create(kPulseHalf, kPulseScale),
                               engine::ScaleTo::create(kPulseHalf, 1.0f))));
}

// The button is created in either case and merely hidden and disabled when a start is not allowed.
// It lies over the picture, at the same place but one z-order higher.
void QuestListRow::addStartButton(bool shown) {
  auto item = engine::ImageItem::create("btn_shopstart.png", "btn_shopstart.png",
                                        [this](engine::MenuItem*) { screen_->startRun(*this); });
  item->setPosition(kPicturePlace);
  item->setEnabled(shown);
  auto menu = std::make_unique<engine::Menu>();
  menu->addItem(std::move(item), 0, engine::parseLeadingInt(questId_));
  menu->setPosition(0, 0);
  menu->setVisible(shown);
  addChild(std::move(menu), 1, QuestListTag::kStartButton);
}

void QuestListRow::addTexts(const engine::ValueMap& quest) {
  addChild(leftLabel(text(quest, "quest_name"), 13, engine::kWhite, kNamePlace, 130), 3,
           QuestListTag::kName);
  level_ = addChild(leftLabel("", 11, engine::kWhite, kLevelPlace, 100), 3, QuestListTag::kLevel);
  auto coin = engine::Sprite::create("icon_coin.png");
  coin->setPosition(kIncomeIconPlace);
  coin->setScale(0.75f);
  addChild(std::move(coin), 3);
  income_ = addChild(leftLabel("", 8, game_label::kHighlight, kIncomePlace, 80), 3,
                     QuestListTag::kIncome);
  // The run time of the current level (of level 1 before the purchase).
  const int level = number(quest, kLevel);
  // Before the purchase the time comes from the level 1 table row, not from the entry. For a
  // followed row, followRun() replaces this text with the time left.
  const std::string seconds =
      level > 0 ? text(quest, kSecond)
                : text(QuestData::getInstance().getQuestInfo(questId_, 1), kSecond);
  auto time = game_label::make(Common::getInstance().convMSFormat(engine::parseLeadingInt(seconds)),
                               8, engine::kWhite, engine::HAlign::Right, Size(70, 0));
  time->setAnchorPoint(Point(1, 0.5f));
  time->setPosition(kTimePlace);
  time_ = addChild(std::move(time), 3, QuestListTag::kTime);
}

void QuestListRow::addTimeBar() {
  auto back = engine::Sprite::create("bar_time_frame_back.png");
  back->setAnchorPoint(Point(0, 0.5f));
  back->setPosition(kBarPlace);
  back->setScale(kBarScale);
  auto bar = engine::Sprite::create("bar_time.png");
  // Anchored at its lower left corner, so scaling in x empties or fills the bar from the left. As
  // a child of the back it also takes on kBarScale, and the frame is drawn over it.
  bar->setAnchorPoint(Point(0, 0));
  bar_ = back->addChild(std::move(bar), 0, QuestListTag::kBar);
  auto frame = engine::Sprite::create("bar_time_frame.png");
  frame->setAnchorPoint(Point(0, 0));
  back->addChild(std::move(frame), 1);
  addChild(std::move(back), 2, QuestListTag::kBarBack);
}

void QuestListRow::addLevelUpButton() {
  auto item = quest_list_look::makeButton();
  item->setPosition(kLevelUpPlace);
  auto icon = engine::Sprite::create(coinIcon(false));
  icon->setPosition(kLevelUpIconPlace);
  levelUpIcon_ = item->addChild(std::move(icon), 1, QuestListTag::kLevelUpIcon);
  auto price = game_label::make("", 12);
  price->setPosition(kLevelUpPricePlace);
  price_ = item->addChild(std::move(price), 1, QuestListTag::kLevelUpPrice);
  auto menu = std::make_unique<TrackingMenu>();
  // Moving the item into the menu hands over ownership but leaves the object in place, so the icon
  // and price pointers stay valid. The menu reports holding through the callback below; the item's
  // own callback, for the release, is set in refresh().
  levelUp_ = menu->addItem(std::move(item), 0, engine::parseLeadingInt(questId_));
  menu->setPosition(0, 0);
  menu->setCallbackTracking([this](engine::MenuItem*) { screen_->levelUpHeld(*this); });
  addChild(std::move(menu), 4, QuestListTag::kLevelUpButton);
}

void QuestListRow::addGainBubble() {
  auto bubble = engine::Sprite::create("subpopup.png");
  bubble->setPosition(kGainPlace);
  const Size size = bubble->getContentSize();
  auto gain = game_label::make("", 9, game_label::kHighlight);
  gain->setPosition(size.width / 2, size.height / 2);
  gain_ = bubble->addChild(std::move(gain), 0, QuestListTag::kGain);
  gainBubble_ = addChild(std::move(bubble), 4, QuestListTag::kGainBubble);
}

// Level 0 shows the "not purchased" text, level 5 shows "Lv.5".
void QuestListRow::showLevel(int level) {
  level_->setText(level > 0 ? "Lv." + std::to_string(level) : "未購入");
}

void QuestListRow::refresh() {
  const engine::ValueMap* found = entry();
  if (!found || !levelUp_) return;
  QuestData& quests = QuestData::getInstance();
  Common& common = Common::getInstance();
  const int level = number(*found, kLevel);
  const engine::ValueMap cur = quests.getQuestInfo(questId_, level);
  const engine::ValueMap next = quests.getQuestInfo(questId_, level + 1);
  bool enabled = false;
  if (!next.empty()) {
    levelUp_->setCallback([this](engine::MenuItem*) { screen_->levelUpReleased(*this); });
    const Bigint price = QuestListLayer::convQuestPrice(text(next, kLevelPrice));
    price_->setText(common.convZtUnit(price.toString()));
    // The gain is the difference between the two levels' incomes, converted for display
    // afterwards: 100 now and 130 next give 30. Without a row for the current level, the next
    // level's whole income counts as gain.
    const Bigint gain =
        Bigint(text(next, kIncome)) - (cur.empty() ? Bigint(0) : Bigint(text(cur, kIncome)));
    gain_->setText("+" +
                   common.convZtUnit(QuestListLayer::convQuestGetCoin(gain.toString()).toString()));
    gainBubble_->setVisible(true);
    // Coins equal to the price are enough. The result also picks the lit or unlit coin icon.
    enabled = AppData::getInstance().getCoin() >= price;
  } else {
    // No next level: the action is removed and the button stays disabled, with placeholders in its
    // texts.
    levelUp_->setCallback(nullptr);
    price_->setText(kUnavailable);
    gain_->setText(kUnavailable);
    gainBubble_->setVisible(false);
  }
  levelUp_->setEnabled(enabled);
  levelUpIcon_->setTexture(coinIcon(enabled));
  // An unbought business has no current row to earn from, so the level 1 income is shown.
  const engine::ValueMap& earning = cur.empty() ? quests.getQuestInfo(questId_, 1) : cur;
  income_->setText(
      common.convZtUnit(QuestListLayer::convQuestGetCoin(text(earning, kIncome)).toString()));
  showLevel(level);
}

void QuestListRow::update(float) {
  followRun();
}

void QuestListRow::followRun() {
  const engine::ValueMap* found = entry();
  if (!found || !bar_) return;
  const int left = number(*found, kNowSecond);
  const int length = number(*found, kSecond);
  // tickProgress() moves the bar between ticks: with 3 left of 10 and a progress of 0.5, 2.5
  // remain and the bar stands at 0.75. The time text uses `left` itself and changes only with a
  // tick.
  const double remaining = left - screen_->tickProgress();
  Common& common = Common::getInstance();
  // With 0 left and no progress yet the bar is still drawn full; as soon as progress exceeds 0,
  // the run counts as over.
  if (left != 0 || remaining >= 0) {
    time_->setText(common.convMSFormat(left));
    // A length of 0 would divide by zero, so it shows a full bar.
    const double done = length > 0 ? (length - remaining) / length : 1.0;
    bar_->setScaleX(static_cast<float>(std::clamp(done, 0.0, 1.0)));
    return;
  }
  // The run is over.
  bar_->setScaleX(0);
  time_->setText(common.convMSFormat(0));
  // In 24-hour operation the next tick refills the time, and a due payout is still to be paid;
  // both keep the present children and wait.
  if (number(*found, kAuto) == 1 || number(*found, kOnceEnd) == 1) return;
  // This cannot loop: with 0 left, no 24-hour operation and no payout due, build() does not call
  // followRun() again. The old children are destroyed here, so nothing may use them afterwards.
  build(index());  // paid: the start button comes back
}
