/*
 * Drives the application object through launch, background and return on a desktop host, with a
 * test clock and frames stepped by hand. Results are read from outside: saved defaults, files on
 * disk, the host's scheduled notifications and the events sent, whose payloads the fixture
 * records. The start-up runs inside the frame loop, so a launch reaches its next scene only after
 * frames have been stepped. Saved values must be in place before the call that reads them.
 */
#include "frame/GameApplication.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Transition.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "frame/LoadingScene.h"
#include "frame/SaveFlush.h"
#include "frame/Settings.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/roster/RosterFixture.h"
#include "host/DesktopHost.h"
#include "roster/QuestData.h"
#include "roster/ZtUseAutoType.h"
#include "state/AppData.h"

namespace {

// What one event carried each time it was sent: the double, or none.
using Heard = std::vector<std::optional<double>>;

}  // namespace

class GameApplicationTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    // Ids 1 to 3 are the ones the application schedules: row 1's 30 s is added to the time the
    // stamina is full, while rows 2 and 3 count from going to the background. The last two rows
    // check that other ids are left out.
    writeTable("local_notification", "id,text,time",
               {"1,満タン,30", "2,毎日その一,3600", "3,毎日その二,7200", "4,ほか,10", "x,壊れ,5"});
    writeContent("sounds/bgm_top.mp3", "music");
    Settings::getInstance().setForTesting("movie_reward_key", engine::Value("test-key"));
    DesktopHost::install();
    for (const char* event :
         {GameApplication::kEventBackgroundQuestReword, GameApplication::kEventBackgroundLoginBonus,
          GameApplication::kEventStartDropItem, GameApplication::kEventStopDropItem}) {
      // The listener keeps a pointer into the map. It stays valid because std::map does not move
      // its elements when others are added, and because heardReset() empties the lists without
      // erasing the entries.
      Heard* heard = &heard_[event];
      engine::EventDispatcher::getInstance().listen(event, [heard](const engine::Value* payload) {
        heard->push_back(payload ? std::optional<double>(payload->asDouble()) : std::nullopt);
      });
    }
  }

  static GameApplication& app() { return GameApplication::getInstance(); }
  static engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
  static const std::map<int, LocalNotification>& notifications() {
    return DesktopHost::getInstance().notifications();
  }
  const Heard& heard(const char* event) { return heard_[event]; }
  void heardReset() {
    for (auto& [name, payloads] : heard_)
      payloads.clear();
  }
  size_t eventsHeard() const {
    size_t count = 0;
    for (const auto& [name, payloads] : heard_)
      count += payloads.size();
    return count;
  }

  // A business in 24-hour operation: 7 gold per run of 30 s.
  void runOneBusinessAllDay() {
    writeTable("quest_master", "quest_id,quest_name,autoquest_currency_id1,autoquest_currency_id3",
               {"1,畑,1000,50"});
    writeTable("quest/quest_1", "quest_lv,get_currency_id1,quest_second,currency_id1",
               {"1,7,30,500"});
    // The tables are written before the store initializes, and the business gets level 1, the row
    // with 7 gold and 30 s, before it is set to run by itself.
    QuestData::getInstance().initialize();
    QuestData::getInstance().leveUp("1");
    QuestData::getInstance().setAutoQuest("1", ZtUseAutoTypeCoin);
  }

  void setStamina(int value, int64_t nextUpdate) {
    defaults().setInt(UserDefaultKeys::kStaminaValue, value);
    defaults().setInt(UserDefaultKeys::kStaminaNextUpdate, static_cast<int>(nextUpdate));
  }

 private:
  std::map<std::string, Heard> heard_;
};

TEST_F(GameApplicationTest, LaunchPreparesTheGameAndStartsUpOnTheFirstFrame) {
  ZTNative::setLocalNotification("old", 60, 1);
  ZTNative::setLocalNotification("old", 60, 3);
  ZTNative::setLocalNotification("other", 60, 7);
  // Values the launch has to replace: 1 becomes 1024 and the empty list gets its folders, so the
  // checks below cannot pass on leftovers.
  engine::anim::AnimationLibrary::getInstance().reserveEffects(1);
  engine::Files::getInstance().setSearchDirs({});
  std::vector<bool> firstRuns;
  app().setNextSceneFactory([&firstRuns](const StartUpResult& result) {
    firstRuns.push_back(result.firstRun);
    return engine::Scene::create();
  });

  EXPECT_TRUE(app().applicationDidFinishLaunching());

  EXPECT_FALSE(app().isInBackground());
  EXPECT_TRUE(DesktopHost::getInstance().isMovieRewordRegistered());
  EXPECT_EQ(engine::anim::AnimationLibrary::getInstance().reservedEffects(), 1024);
  EXPECT_EQ(defaults().getInt(UserDefaultKeys::kSelectGlobalMenu), 2);
  EXPECT_EQ(engine::Files::getInstance().searchDirs().front(), writable() + "assets/sounds/");
  EXPECT_EQ(notifications().size(), 1u) << "only ids 1, 2 and 3 are the game's to cancel";
  EXPECT_EQ(notifications().count(7), 1u);
  engine::Scene* first = engine::SceneRunner::getInstance().current();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->childCount(), 1u);
  EXPECT_NE(dynamic_cast<LoadingScene*>(first->getChildren().front().get()), nullptr);
  EXPECT_TRUE(firstRuns.empty()) << "the start-up waits for the content update";

  // The update answers in the first frame; the start-up waits until the
  // loading layer's closing message has been drawn once.
  engine::MainLoop::getInstance().step(1.0 / 60);
  EXPECT_TRUE(firstRuns.empty());
  engine::MainLoop::getInstance().step(1.0 / 60);
  EXPECT_EQ(firstRuns, std::vector<bool>{true});
  EXPECT_EQ(defaults().getDouble(UserDefaultKeys::kRunningCount), 1.0);
  for (int frame = 0; frame < 60; ++frame)
    engine::MainLoop::getInstance().step(1.0 / 60);
  EXPECT_EQ(firstRuns.size(), 1u) << "the start-up runs once";
  EXPECT_NE(engine::SceneRunner::getInstance().current(), first);
  EXPECT_FALSE(engine::SceneRunner::getInstance().inTransition());

  // The host's answers reach the game: a finished video pays its jewels.
  ZTNative::requestMovieReword(0, 40);
  // The video runs on the test clock, so the clock advances along with the frames; 240 frames of
  // 1/60 s make 4 s.
  for (int frame = 0; frame < 240; ++frame) {
    clock().advance(1.0 / 60);
    engine::MainLoop::getInstance().step(1.0 / 60);
  }
  EXPECT_EQ(gem(), "40");
}

TEST_F(GameApplicationTest, TheFirstStartCrossFadesToTheOpeningLaterOnesSweepToTheMainScene) {
  struct Case {
    double previousRuns;
    StartUpNextScene next;
    bool crossFade;
  };
  const Case cases[] = {{0, StartUpNextScene::Opening, true}, {2, StartUpNextScene::Main, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previousRuns << " starts before");
    // Each case needs a launch of its own, so the process is restarted and gets its host again
    // before the earlier starts are recorded.
    restartOnSameFiles();
    DesktopHost::install();
    defaults().setDouble(UserDefaultKeys::kRunningCount, c.previousRuns);
    std::optional<StartUpNextScene> next;
    app().setNextSceneFactory([&next](const StartUpResult& result) {
      next = result.next;
      return engine::Scene::create();
    });
    app().applicationDidFinishLaunching();
    // The first frame settles the content update and the second runs the start-up. Stopping there
    // catches the transition while it is itself the current scene.
    for (int frame = 0; frame < 2; ++frame)
      engine::MainLoop::getInstance().step(1.0 / 60);

    EXPECT_EQ(next, c.next);
    engine::Scene* shown = engine::SceneRunner::getInstance().current();
    EXPECT_EQ(dynamic_cast<engine::CrossFadeTransition*>(shown) != nullptr, c.crossFade);
    EXPECT_EQ(dynamic_cast<engine::OpeningBoxTransition*>(shown) != nullptr, !c.crossFade);
  }
}

TEST_F(GameApplicationTest, BackgroundStopsTheGameAndNotifiesOnlyAfterTheFirstStart) {
  Sound::play(ZT_SOUND_BGM_TOP);
  setStamina(1, clock().nowSeconds() + 100);

  app().applicationDidEnterBackground();
  EXPECT_TRUE(app().isInBackground());
  EXPECT_FALSE(engine::MainLoop::getInstance().framesRunning());
  EXPECT_FALSE(engine::AudioOutput::current().isMusicPlaying());
  EXPECT_EQ(heard(GameApplication::kEventStopDropItem), Heard{std::nullopt});
  EXPECT_TRUE(notifications().empty()) << "no completed start yet";

  defaults().setDouble(UserDefaultKeys::kRunningCount, 1);
  // The application is still in the background; the second call schedules the notices now that one
  // start is on record.
  app().applicationDidEnterBackground();
  const int64_t now = clock().nowSeconds();
  ASSERT_EQ(notifications().size(), 3u);
  EXPECT_EQ(notifications().at(2).text, "毎日その一");
  EXPECT_EQ(notifications().at(2).dueTime, now + 3600);
  EXPECT_EQ(notifications().at(3).dueTime, now + 7200);
  // The next update is 100 s away, stamina 1 is two below 3 at 600 s each, and row 1 adds its 30
  // s.
  EXPECT_EQ(notifications().at(1).dueTime, now + 100 + 1200 + 30);
  EXPECT_EQ(notifications().count(4), 0u);
}

TEST_F(GameApplicationTest, SavesWaitForTheirFrameButGoingToTheBackgroundWritesThemAtOnce) {
  app().applicationDidFinishLaunching();
  AppData::getInstance().addCoin(5);
  // No frame is stepped before this, because the end of a frame would write the files and leave
  // the background call nothing to do.
  ASSERT_FALSE(SaveFlush::dirtyFiles().empty()) << "idle progress waits for the end of a frame";

  app().applicationDidEnterBackground();
  EXPECT_TRUE(SaveFlush::dirtyFiles().empty());
  // Reads the file itself, as AppData would show the coins from memory even if nothing had been
  // written.
  const engine::ValueMapRead onDisk =
      engine::Files::getInstance().readValueMap(writable() + "ztmaster/user_master.plist");
  ASSERT_EQ(onDisk.status, engine::ReadStatus::Ok);
  EXPECT_EQ(engine::valueAt(onDisk.map, "coin").asString(),
            AppData::getInstance().getCoin().toString());
}

TEST_F(GameApplicationTest, StaminaNoticeFallsDueWhenTheStaminaIsFull) {
  const int64_t now = clock().nowSeconds();
  struct Case {
    int stamina;
    int64_t nextUpdate;
    std::optional<int64_t> due;  // none: nothing is scheduled
  };
  // The expected time is the next update, plus 600 s for each point below 3, plus row 1's 30 s:
  // stamina 0 gives 600 + 3 * 600 + 30. A time already past schedules nothing, as in the last
  // case: -2000 + 600 + 30 = -1370.
  const Case cases[] = {
      {1, now + 100, now + 100 + 1200 + 30},
      {0, now + 600, now + 600 + 1800 + 30},
      {3, 0, std::nullopt},  // full already: the notice would lie in the past
      {3, now + 5, now + 5 + 30},
      {2, now - 2000, std::nullopt},  // came due long ago
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stamina " << c.stamina << ", next " << c.nextUpdate - now);
    // Removes the notice of the case before, which could otherwise still be there when none is
    // expected.
    ZTNative::cancelLocalNotification(1);
    setStamina(c.stamina, c.nextUpdate);
    // Called directly, this needs no completed start; that condition applies on the way to the
    // background.
    app().setStaminaNotification();
    if (c.due) {
      ASSERT_EQ(notifications().count(1), 1u);
      EXPECT_EQ(notifications().at(1).dueTime, *c.due);
      EXPECT_EQ(notifications().at(1).text, "満タン");
    } else {
      EXPECT_EQ(notifications().count(1), 0u);
    }
  }
}

TEST_F(GameApplicationTest, NotificationRowsWithTimesTheHostCannotTakeAreSkipped) {
  // Row 1 holds the largest signed 64-bit value, so adding the wait for full stamina would
  // overflow. The others are a time that is not a number, a negative one and one of some 3,000
  // years. Id 3 comes twice: its bad second row leaves the first row's notice in place.
  writeTable("local_notification", "id,text,time",
             {"1,満タン,9223372036854775807", "2,読めない,abc", "2,過去,-5", "3,良い,60",
              "3,遠すぎ,99999999999"});
  // Makes Csv read the table again, in case the rows written by SetUp() were already loaded.
  Csv::forgetAll();
  setStamina(1, clock().nowSeconds() + 100);
  defaults().setDouble(UserDefaultKeys::kRunningCount, 1);

  app().applicationDidEnterBackground();
  ASSERT_EQ(notifications().size(), 1u) << "only the readable row";
  EXPECT_EQ(notifications().at(3).text, "良い");
  EXPECT_EQ(notifications().at(3).dueTime, clock().nowSeconds() + 60);
  for (const char* line : {"notification 1:", "notification 2: unreadable time",
                           "notification 2: delay out of range", "notification 3: delay out"})
    EXPECT_TRUE(logContains(line)) << line;
}

TEST_F(GameApplicationTest, ForegroundCreditsTheTimeAwayByEvents) {
  runOneBusinessAllDay();
  struct Case {
    const char* name;
    bool withBusiness;
    std::optional<int64_t> lastTickAgo;  // none: no business tick recorded yet
    bool background;
    Heard reward, login, drops;
  };
  // 100 s hold 3 whole runs of 30 s, so the reward is 3 * 7 = 21 gold; 20 s hold none. The drops
  // get the seconds away, with a negative span counted as 0. The first row must stay first, as it
  // takes the day's login bonus.
  const Case cases[] = {
      {"100 s away, 3 runs", true, 100, true, {21.0}, {21.0}, {100.0}},
      // The login present was granted by the first case: same day, none now.
      {"no run completed", true, 20, true, {}, {}, {20.0}},
      {"clock set back while away", true, -50, true, {}, {}, {0.0}},
      {"no business in 24-hour operation", false, 100, true, {}, {}, {100.0}},
      {"no business tick yet", true, std::nullopt, true, {}, {}, {}},
      {"never went away", true, 100, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heardReset();
    if (!c.withBusiness) QuestData::getInstance().reInitialize();
    // 0 stands for no tick on record; the return then sends none of the three events, not even for
    // the drops.
    const int lastTick =
        c.lastTickAgo ? static_cast<int>(clock().nowSeconds() - *c.lastTickAgo) : 0;
    defaults().setInt(UserDefaultKeys::kQuestLastUpdateTime, lastTick);
    // Without this call the application is still in the foreground from the case before, and the
    // return credits nothing.
    if (c.background) app().applicationDidEnterBackground();

    app().applicationWillEnterForeground();
    EXPECT_EQ(heard(GameApplication::kEventBackgroundQuestReword), c.reward);
    EXPECT_EQ(heard(GameApplication::kEventBackgroundLoginBonus), c.login);
    EXPECT_EQ(heard(GameApplication::kEventStartDropItem), c.drops);
    EXPECT_FALSE(app().isInBackground());
    EXPECT_TRUE(engine::MainLoop::getInstance().framesRunning());
  }
}

TEST_F(GameApplicationTest, ForegroundWhileAVideoShowsLeavesEverythingStopped) {
  runOneBusinessAllDay();
  defaults().setInt(UserDefaultKeys::kQuestLastUpdateTime,
                    static_cast<int>(clock().nowSeconds() - 100));
  Sound::play(ZT_SOUND_BGM_TOP);
  // This test does not launch the application, so it registers the video rewards itself.
  ZTNative::setMovieReword();
  ZTNative::requestMovieReword(1, 100);
  ASSERT_TRUE(ZTNative::isShowMovieReword());
  app().applicationDidEnterBackground();
  // Going to the background sent its own stop event; clearing it leaves eventsHeard() to count the
  // return alone.
  heardReset();

  app().applicationWillEnterForeground();
  EXPECT_TRUE(app().isInBackground());
  EXPECT_FALSE(engine::MainLoop::getInstance().framesRunning());
  EXPECT_FALSE(engine::AudioOutput::current().isMusicPlaying());
  EXPECT_EQ(eventsHeard(), 0u);

  // Once the video has closed, the next return comes back in full.
  clock().advance(10);
  // The frame loop is stopped, so the host is ticked by hand to notice that the video is over.
  DesktopHost::getInstance().tick();
  ASSERT_FALSE(ZTNative::isShowMovieReword());
  app().applicationWillEnterForeground();
  EXPECT_FALSE(app().isInBackground());
  EXPECT_TRUE(engine::MainLoop::getInstance().framesRunning());
  EXPECT_TRUE(engine::AudioOutput::current().isMusicPlaying());
  // The refused return left the last tick untouched, so the whole 110 s count: still 3 runs and 21
  // gold, and 110 s of drops.
  EXPECT_EQ(heard(GameApplication::kEventBackgroundQuestReword), Heard{21.0});
  EXPECT_EQ(heard(GameApplication::kEventStartDropItem), Heard{110.0});
}
