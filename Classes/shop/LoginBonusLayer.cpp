/*
 * Works out which day of the present cycle is due, draws the calendar around it and pays the
 * present when the button is pressed. create stores the last day before calling setLoginBonus,
 * which derives today_, places a picture for each readable row and returns the row matching today.
 * That row waits in todayRow_ until collect pays it.
 */
#include "shop/LoginBonusLayer.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/action/Fade.h"
#include "engine/action/Instant.h"
#include "engine/action/Scale.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "state/AppData.h"

namespace {

constexpr int kPerLine = 5;
constexpr float kFirstX = 0.18f;  // of the visible width
constexpr float kStepX = 51.5f;
constexpr float kFirstY = 0.752f;  // of the visible height
constexpr float kStepY = 66.5f;
constexpr float kTodayY = 0.42f;
constexpr float kStampStartScale = 5.0f;
constexpr double kStampFadeSeconds = 0.02;
constexpr double kStampShrinkSeconds = 0.2;
constexpr int kStampSound = 121;
constexpr int kCollectSound = 124;

// The whole cell must be one number: from_chars skips no leading space and stops at the first
// character it can't use, so "12a" or "1.5" read into an integer fails the end check. On failure
// out may already hold a partial value, so the caller must drop it.
template <typename T>
bool parseNumber(const CsvRow& row, std::string_view column, T& out) {
  auto found = row.find(column);
  if (found == row.end() || found->second.empty()) return false;
  const std::string& text = found->second;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<LoginBonusLayer::Day> readDay(const CsvRow& row) {
  LoginBonusLayer::Day day;
  long long amount = 0;
  if (!parseNumber(row, "day", day.day) || !parseNumber(row, "present", day.present) ||
      !parseNumber(row, "no", amount))
    return std::nullopt;
  day.amount = static_cast<double>(amount);
  return day;
}

std::string pictureOf(int day) {
  char file[64];
  std::snprintf(file, sizeof file, "login/loginbonus_%i.png", day);
  return file;
}

}  // namespace

std::unique_ptr<LoginBonusLayer> LoginBonusLayer::create(int lastDay) {
  auto popup = std::make_unique<LoginBonusLayer>();
  popup->lastDay_ = lastDay;
  popup->initPopup(kMiddleOrder, kFrame);
  popup->todayRow_ = popup->setLoginBonus();
  LoginBonusLayer* self = popup.get();
  // The button is centred across the frame, so initPopup must have made the frame first.
  popup->collect_ =
      popup->addButton(kCollectImage, {popup->frame()->getContentSize().width / 2, kCollectY},
                       [self] { self->collect(); });
  return popup;
}

std::optional<LoginBonusLayer::Day> LoginBonusLayer::setLoginBonus() {
  const CsvTable& rows = Csv::rows(kTable);
  const int count = static_cast<int>(rows.size());
  // With 10 rows, a last day of 4 gives 5, while 10 would give 11 and so starts again at 1. An
  // empty table also gives 1.
  today_ = (lastDay_ <= 0 || lastDay_ + 1 > count) ? 1 : lastDay_ + 1;
  for (engine::Sprite* picture : pictures_)
    removeChild(picture);
  pictures_.assign(rows.size(), nullptr);
  todayStamp_ = todayPicture_ = nullptr;

  std::optional<Day> todayRow;
  bool complained = false;
  for (size_t k = 0; k < rows.size(); ++k) {
    const std::optional<Day> day = readDay(rows[k]);
    if (!day) {
      if (!complained)
        engine::logWarning("loginbonus: row " + std::to_string(k + 1) +
                           " has a missing or non-numeric column; its day stays empty");
      complained = true;
      continue;
    }
    placeDay(k, *day);
    // If two rows carry today's day, the first one is paid.
    if (day->day == today_ && !todayRow) todayRow = day;
  }
  if (!todayRow) engine::logWarning("loginbonus: no usable row for day " + std::to_string(today_));
  return todayRow;
}

void LoginBonusLayer::placeDay(size_t index, const Day& day) {
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  const int column = static_cast<int>(index % kPerLine);
  const int line = index < kPerLine ? 0 : 1;
  const engine::Point at(kFirstX * visible.width + kStepX * column,
                         kFirstY * visible.height - kStepY * line);
  auto picture = engine::Sprite::create(pictureOf(day.day));
  picture->setScale(kDayScale);
  picture->setPosition(at);
  engine::Sprite* shown = addChild(std::move(picture), 2);
  pictures_[index] = shown;
  if (day.day > today_) return;

  auto stamp = engine::Sprite::create(kStamp);
  stamp->setPosition(at);
  stamp->setScale(kDayScale);
  if (day.day < today_) {
    addChild(std::move(stamp), 3);
    return;
  }
  stamp->setOpacity(0);
  stamp->setScale(kStampStartScale);
  todayStamp_ = addChild(std::move(stamp), 3);
  // After the wait, fade and shrink start together; the sound follows when both are done, about
  // 0.7 s after the start (0.5 + 0.2).
  todayStamp_->runAction(engine::Sequence::create(
      engine::Wait::create(kStampDelay),
      engine::Together::create(engine::FadeIn::create(kStampFadeSeconds),
                               engine::ScaleTo::create(kStampShrinkSeconds, kDayScale)),
      engine::Call::create([] { Sound::play(kStampSound); })));

  auto large = engine::Sprite::create(pictureOf(day.day));
  large->setPosition(visible.width / 2, kTodayY * visible.height);
  todayPicture_ = addChild(std::move(large), 2);
}

void LoginBonusLayer::collect() {
  if (collected_) return;
  // Set before anything is credited, so a second press during the delay before closing can't pay
  // twice.
  collected_ = true;
  Sound::play(kCollectSound);
  AppData& data = AppData::getInstance();
  if (todayRow_) {
    switch (todayRow_->present) {
      case kGold: data.addCoin(todayRow_->amount); break;
      case kJewels: data.addGem(todayRow_->amount); break;
      case kCrystals: data.addCrystal(todayRow_->amount); break;
      default:
        engine::logWarning("loginbonus: unknown present " + std::to_string(todayRow_->present) +
                           " for day " + std::to_string(today_) + "; nothing credited");
    }
  }
  engine::UserDefault& defaults = engine::UserDefault::getInstance();
  // A matched row's day equals today_, so both branches store the same number; the fallback lets
  // the cycle move on when today's row could not be read.
  defaults.setInt(UserDefaultKeys::kLoginBonusNum, todayRow_ ? todayRow_->day : today_);
  defaults.flush();
  if (collect_) collect_->setEnabled(false);
  scheduleOnce([this](double) { close(); }, kCloseDelay, "closeLoginBonus");
}
