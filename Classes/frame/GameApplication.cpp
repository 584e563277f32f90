#include "frame/GameApplication.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "frame/LoadingScene.h"
#include "frame/SaveFile.h"
#include "frame/SearchPaths.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "roster/QuestData.h"
#include "shop/HostCallbacks.h"

namespace {

constexpr const char* kNotificationTable = "local_notification";
constexpr int kStaminaNotificationId = 1;
constexpr int kDailyNotificationIds[] = {2, 3};
constexpr int kEffectBufferSize = 1024;
constexpr int kGlobalMenuAtLaunch = 2;
constexpr double kFrameInterval = 1.0 / 60.0;

// A table cell read as a whole integer; none for anything else.
std::optional<int64_t> cellInteger(const CsvRow& row, std::string_view key) {
  const std::string& text = Csv::cell(row, key);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Asks the host for a notice, unless the delay is not one it can take.
void notify(const CsvRow& row, int64_t delaySeconds, int id) {
  if (delaySeconds < 0 || delaySeconds > INT_MAX) {
    engine::logWarning("notification " + std::to_string(id) + ": delay out of range, not set");
    return;
  }
  ZTNative::setLocalNotification(Csv::cell(row, "text"), static_cast<int>(delaySeconds), id);
}

void dispatch(const char* event, double amount) {
  engine::Value payload(amount);
  engine::EventDispatcher::getInstance().send(event, &payload);
}

}  // namespace

GameApplication& GameApplication::getInstance() {
  return engine::Singleton<GameApplication>::instance();
}

bool GameApplication::applicationDidFinishLaunching() {
  background_ = false;
  ZTNative::setMovieReword();
  engine::anim::AnimationLibrary::getInstance().reserveEffects(kEffectBufferSize);
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setInt(UserDefaultKeys::kSelectGlobalMenu, kGlobalMenuAtLaunch);
  defaults.flush();
  // The drawing surface is the backend's (the launcher opens the window, or
  // runs headless), and a desktop has no screen-off timer to hold back.
  configureScreen();
  configureSearchPaths();
  installHostCallbacks();
  // From here on the saves are written together at the end of a frame.
  SaveFile::installFrameFlush();
  std::unique_ptr<engine::Scene> first = LoadingScene::createScene(nextScene_);
  ZTNative::cancelLocalNotification(kStaminaNotificationId);
  for (int id : kDailyNotificationIds)
    ZTNative::cancelLocalNotification(id);
  engine::SceneRunner::getInstance().runFirst(std::move(first));
  return true;
}

void GameApplication::configureScreen() {
  // The scene runner fixes the rest of the screen: the 320 × 568 design area
  // fitted show-all, content scale 2.0, and no statistics overlay.
  engine::SceneRunner::getInstance().setFrameInterval(kFrameInterval);
}

void GameApplication::applicationDidEnterBackground() {
  background_ = true;
  engine::SceneRunner::getInstance().pause();
  Sound::pause();
  double runs = engine::UserDefault::getInstance().getDouble(UserDefaultKeys::kRunningCount);
  if (runs > 0) {
    setDailyNotification();
    setStaminaNotification();
  }
  engine::EventDispatcher::getInstance().send(kEventStopDropItem);
  // The process may be ended any time while away: nothing stays unwritten.
  SaveFile::flushAll();
}

void GameApplication::applicationWillEnterForeground() {
  // The video's own screen returns here when it closes; until then the game
  // stays exactly as it went to the background.
  if (ZTNative::isShowMovieReword()) return;
  int lastTick = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kQuestLastUpdateTime);
  if (lastTick != 0 && background_) creditTimeAway();
  background_ = false;
  engine::SceneRunner::getInstance().resume();
  Sound::resume();
}

void GameApplication::creditTimeAway() {
  // A clock set back while away is no time away.
  double away = static_cast<double>(std::max<int64_t>(0, Common::getInstance().getQuestDiffTime()));
  double reward = QuestData::getInstance().backgroundQuestReword(away);
  if (reward > 0) dispatch(kEventBackgroundQuestReword, reward);
  if (Common::getInstance().isShowAndUpdateLoginPresent())
    dispatch(kEventBackgroundLoginBonus, reward);
  dispatch(kEventStartDropItem, away);
}

void GameApplication::setDailyNotification() {
  for (const CsvRow& row : Csv::rows(kNotificationTable)) {
    std::optional<int64_t> id = cellInteger(row, "id");
    if (!id || (*id != kDailyNotificationIds[0] && *id != kDailyNotificationIds[1])) continue;
    std::optional<int64_t> delay = cellInteger(row, "time");
    if (!delay) {
      engine::logWarning("notification " + std::to_string(*id) + ": unreadable time, not set");
      continue;
    }
    notify(row, *delay, static_cast<int>(*id));
  }
}

void GameApplication::setStaminaNotification() {
  const int64_t stamina = Common::getInstance().getStamina();
  const int64_t next =
      engine::UserDefault::getInstance().getInt(UserDefaultKeys::kStaminaNextUpdate);
  const int64_t full = stamina >= Common::kMaxStamina ? next
                                                      : next + (Common::kMaxStamina - stamina) *
                                                                   Common::kStaminaRecoverySeconds;
  const int64_t now = engine::Clock::current().nowSeconds();
  for (const CsvRow& row : Csv::rows(kNotificationTable)) {
    if (cellInteger(row, "id") != kStaminaNotificationId) continue;
    std::optional<int64_t> extra = cellInteger(row, "time");
    // Beyond the host's range no notice can be set, and the sum could overflow.
    if (!extra || *extra < INT_MIN || *extra > INT_MAX) {
      engine::logWarning("notification " + std::to_string(kStaminaNotificationId) +
                         ": unreadable time, not set");
      continue;
    }
    const int64_t due = *extra + full;
    if (now < due) notify(row, due - now, kStaminaNotificationId);
  }
}
