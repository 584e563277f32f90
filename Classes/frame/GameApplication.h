// The application handler: what the game does when the application has
// launched, goes to the background and comes back to the foreground.
//
// Launch prepares the screen, the search paths, the host services and the
// end-of-frame writing of the saves (SaveFile.h), cancels the notifications
// of the last background and runs the loading scene (LoadingScene.h): the
// content update, then the start-up step, then the opening on a first start
// or the main scene on later ones. A next-scene factory, when one is
// installed, makes the scene after the start-up instead (the launcher's
// showcase; a report of what the start-up loaded). Background stops the
// frame loop and the music, after the first completed start schedules the
// daily and stamina notices, and writes every changed save at once.
// Foreground tells the scenes, through custom events, what the businesses
// earned meanwhile, whether a login present is due and how long the game was
// away, then restarts the loop and the music; while a rewarded video is on
// screen it does nothing at all.
//
// The events carry generic values holding doubles:
//   "ZT_EVENT_BACKGROUND_QUEST_REWORD"  gold earned while away (only if > 0)
//   "ZT_EVENT_BACKGROUND_LOGIN_BONUS"   the same amount (not read)
//   "ZT_EVENT_START_DROP_ITEM"          seconds away
//   "ZT_EVENT_STOP_DROP_ITEM"           no payload, on going to the background
// Main thread only; the engine calls each entry to completion.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/SingletonRegistry.h"
#include "frame/StartUp.h"

namespace engine {
class Scene;
}

class GameApplication {
 public:
  static constexpr const char* kEventBackgroundQuestReword = "ZT_EVENT_BACKGROUND_QUEST_REWORD";
  static constexpr const char* kEventBackgroundLoginBonus = "ZT_EVENT_BACKGROUND_LOGIN_BONUS";
  static constexpr const char* kEventStartDropItem = "ZT_EVENT_START_DROP_ITEM";
  static constexpr const char* kEventStopDropItem = "ZT_EVENT_STOP_DROP_ITEM";

  // Makes the scene that follows the start-up step (null: stay on the
  // loading scene); LoadingScene::defaultNextScene is the game's own choice.
  // It may also report what the start-up loaded. None installed: the game's
  // own scene flow.
  using NextSceneFactory = std::function<std::unique_ptr<engine::Scene>(const StartUpResult&)>;

  static GameApplication& getInstance();

  GameApplication(const GameApplication&) = delete;
  GameApplication& operator=(const GameApplication&) = delete;

  // The engine's entries.
  bool applicationDidFinishLaunching();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // Schedules the daily notices (ids 2 and 3 of "local_notification").
  void setDailyNotification();
  // Schedules the stamina-full notice (id 1), if it falls in the future.
  void setStaminaNotification();

  bool isInBackground() const { return background_; }
  // The main scene sets the flag once it has credited the time away on
  // entry, so a later main scene of the same process does not credit it again.
  void setInBackground(bool background) { background_ = background; }
  void setNextSceneFactory(NextSceneFactory factory) { nextScene_ = std::move(factory); }

 private:
  friend class engine::Singleton<GameApplication>;
  GameApplication() = default;

  void configureScreen();
  void creditTimeAway();

  bool background_ = false;
  NextSceneFactory nextScene_;
};
