// A reincarnation on screen, and the scene's listeners across scenes: the
// farewell blocks input and stops the clock, the run's stores start over on
// disk, and a fresh scene is the only one left listening.
#include <gtest/gtest.h>

#include <string>

#include "battle/CharaNode.h"
#include "battle/MainSceneTags.h"
#include "effects/ItemData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Scheduler.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/StartUp.h"
#include "game/battle/MainSceneFixture.h"
#include "mixing/MixItemData.h"
#include "roster/CharaData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"
#include "state/Reincarnation.h"

namespace {

constexpr const char* kSceneEvents[] = {"ZT_EVENT_BACKGROUND_QUEST_REWORD",
                                        "ZT_EVENT_CHANGE_SUMMONS",
                                        "ZT_EVENT_CHARA_ATK2",
                                        "ZT_EVENT_QUEST_TIME2",
                                        "ZT_EVENT_CHARA_SCENE_HEADER",
                                        "ZT_EVENT_SHOP_MOVE_SHOW",
                                        "ZT_EVENT_GOTO_SHOP",
                                        "ZT_EVENT_BACKGROUND_LOGIN_BONUS",
                                        "ZT_EVENT_CHANGE_PET",
                                        "ZT_EVENT_BATTLE_RESTART",
                                        "ZT_EVENT_BATTLE_STOP",
                                        "ZT_EVENT_START_DROP_ITEM",
                                        "ZT_EVENT_STOP_DROP_ITEM"};

constexpr const char* kTimerKeys[] = {MainSceneTimer::kUpdate,
                                      MainSceneTimer::kUpdateContest,
                                      MainSceneTimer::kUpdateQuest,
                                      MainSceneTimer::kUpdateZtTrun1Seconds,
                                      MainSceneTimer::kUpdateStamina,
                                      MainSceneTimer::kUpdateDropMixItem,
                                      MainSceneTimer::kUpdateMovieReword,
                                      MainSceneTimer::kUpdateTutorial,
                                      MainSceneTimer::kUpdateConsumptionItem,
                                      MainSceneTimer::kUpdateEffect,
                                      MainSceneTimer::kUpdateBgScroll};

class MainSceneReincarnationTest : public MainSceneFixture {
 protected:
  static void expectOneListenerPerEvent() {
    for (const char* event : kSceneEvents)
      EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(event), 1u) << event;
  }

  static int runningTimers(const MainScene* scene) {
    int running = 0;
    for (const char* key : kTimerKeys)
      running += engine::Scheduler::getInstance().isScheduled(key, scene) ? 1 : 0;
    return running;
  }

  // Where the plus button of the gold board is on the screen.
  engine::Point coinPlusButton() const {
    for (const auto& node : scene()->getChildren()) {
      auto* board = dynamic_cast<engine::Sprite*>(node.get());
      if (!board || !board->getTexture() ||
          board->getTexture()->path().find("bord_coin.png") == std::string::npos)
        continue;
      for (const auto& child : board->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
          engine::Node* item = menu->getChildren().front().get();
          return menu->toWorld(item->getPosition());
        }
      }
    }
    ADD_FAILURE() << "no gold board with a plus button";
    return {};
  }

  // Moves the run to the first main stage that pays crystals.
  static void reachAPayingStage() {
    AppData& app = AppData::getInstance();
    for (int guard = 0; guard < 500 && Reincarnation::crystalsFor(false) <= 0; ++guard)
      app.setNextStageData();
    ASSERT_GT(Reincarnation::crystalsFor(false), 0);
  }

  // The documents of the stores a reincarnation rewrites or keeps.
  struct Documents {
    engine::ValueMap app;
    engine::ValueVector quests, heroes, items, materials;
    bool operator==(const Documents&) const = default;
  };
  static Documents documents() {
    return {AppData::getInstance().getUserData(), QuestData::getInstance().getQuestList(),
            CharaData::getInstance().getCharaList(), ItemData::getInstance().getItemList(),
            MixItemData::getInstance().getMixItemList(2)};
  }
};

TEST_F(MainSceneReincarnationTest, TheFarewellEndsInAFreshSceneWithTheResetOnDisk) {
  startStores();
  reachAPayingStage();
  ItemData::getInstance().levelupItem("4");
  showMainScene();
  step(2);
  AppData& app = AppData::getInstance();
  const double pay = Reincarnation::crystalsFor(false);
  const Bigint crystals = app.getCrystal();
  const int runs = app.getReincarnationCount();
  const int highest = app.getMaxStageMain();
  MainScene* old = scene();
  const engine::Node::Handle oldHandle = old->handle();
  int farewells = 0;
  engine::EventDispatcher::getInstance().listen("ZT_EVENT_REUNCARNATION",
                                                [&](const engine::Value*) { ++farewells; });

  // The plus button works before the farewell.
  tap(coinPlusButton());
  ASSERT_EQ(MainScene::nowPage, ZTMenuTypeShop);

  old->reincarnation(false);
  stepFrames(2);
  EXPECT_EQ(farewells, 1);
  EXPECT_EQ(runningTimers(old), 0) << "the game stops at once";
  EXPECT_EQ(find(MainSceneTag::kDropLayer), nullptr);
  old->selectedMenu(ZTMenuTypeChara, ZtMonsterAttributeType1);
  ASSERT_EQ(MainScene::nowPage, ZTMenuTypeChara);
  tap(coinPlusButton());
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeChara) << "touches reach no screen meanwhile";
  step(4.5);
  EXPECT_EQ(app.getReincarnationCount(), runs) << "nothing is reset before the farewell ends";

  step(0.6);  // the farewell ends: the reset, then a 1 s transition
  ASSERT_TRUE(engine::SceneRunner::getInstance().inTransition());
  expectOneListenerPerEvent();  // the old scene, still shown, hears nothing
  EXPECT_EQ(app.getReincarnationCount(), runs + 1);
  EXPECT_EQ(app.getNowStageMain(), 1);
  EXPECT_EQ(app.getMaxStageMain(), highest);
  EXPECT_EQ(app.getCrystal(), crystals + Bigint(static_cast<int64_t>(pay)));
  step(1.2);
  ASSERT_NE(scene(), nullptr);
  EXPECT_NE(scene(), old);
  EXPECT_FALSE(oldHandle) << "the old scene is gone";
  expectOneListenerPerEvent();
  EXPECT_EQ(farewells, 1);

  // The new scene plays and takes touches.
  step(3);
  EXPECT_GT(runningTimers(scene()), 0);
  tap(coinPlusButton());
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeShop);

  // What the game holds is what a new process reads from disk.
  engine::SceneRunner::getInstance().stop();
  stepFrames(2);
  const Documents inMemory = documents();
  restartOnSameFiles();
  for (const StartUpStore& store : startUpStores())
    store.initialize();
  EXPECT_TRUE(documents() == inMemory);
  EXPECT_EQ(AppData::getInstance().getReincarnationCount(), runs + 1);
}

// The hero walks right, stands, blinks, rises and goes while the background
// fades; no timer of the old scene runs meanwhile, and a second request
// during the farewell neither repeats it nor pays twice.
TEST_F(MainSceneReincarnationTest, TheHeroSaysFarewellWhileNoTimerRuns) {
  startStores();
  reachAPayingStage();
  showMainScene();
  step(2);
  AppData& app = AppData::getInstance();
  const double pay = Reincarnation::crystalsFor(false);
  const Bigint crystals = app.getCrystal();
  MainScene* old = scene();
  auto* hero = find<engine::Node>(MainSceneTag::kHero);
  ASSERT_NE(hero, nullptr);
  const engine::Node::Handle heroHandle = hero->handle();
  const float heroY = hero->getPositionY();
  const float farewellX = engine::SceneRunner::getInstance().designSize().width - 20;
  int farewells = 0;
  engine::EventDispatcher::getInstance().listen("ZT_EVENT_REUNCARNATION",
                                                [&](const engine::Value*) { ++farewells; });

  old->reincarnation(false);
  old->reincarnation(false);
  step(1.5 + 2 * kFrame);
  EXPECT_EQ(farewells, 1);
  EXPECT_EQ(runningTimers(old), 0) << "the hero's run scrolls nothing";
  EXPECT_EQ(static_cast<CharaNode*>(hero)->getStatus(), "run");

  step(0.5);
  EXPECT_FLOAT_EQ(hero->getPositionX(), farewellX);
  EXPECT_FLOAT_EQ(hero->getPositionY(), heroY);
  EXPECT_EQ(static_cast<CharaNode*>(hero)->getStatus(), "stay");
  step(1);
  EXPECT_LT(find(MainSceneTag::kBackground)->getOpacity(), 255) << "the background fades";
  EXPECT_EQ(runningTimers(old), 0);

  step(1.6);  // the blink ends, the hero rises and goes
  EXPECT_FALSE(heroHandle);
  EXPECT_EQ(scene(), old) << "the old run is still on screen";
  EXPECT_EQ(runningTimers(old), 0);

  step(0.5 + 1.2);  // the reset, then the transition
  EXPECT_NE(scene(), old);
  EXPECT_EQ(farewells, 1);
  EXPECT_EQ(app.getCrystal(), crystals + Bigint(static_cast<int64_t>(pay))) << "paid once";
}

TEST_F(MainSceneReincarnationTest, NothingHappensWhenItWouldPayNothing) {
  startGame();
  ASSERT_EQ(Reincarnation::crystalsFor(false), 0);
  MainScene* main = scene();
  const int runs = AppData::getInstance().getReincarnationCount();
  main->reincarnation(false);
  step(8);
  EXPECT_EQ(scene(), main);
  EXPECT_EQ(AppData::getInstance().getReincarnationCount(), runs);
  tap(coinPlusButton());
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeShop) << "input was never blocked";
}

TEST_F(MainSceneReincarnationTest, EnteringTwiceLeavesOneListenerPerEvent) {
  startGame();
  expectOneListenerPerEvent();
  // The same scene off the screen and back, then a fresh one in its place.
  MainScene* main = scene();
  main->onExit();
  EXPECT_EQ(runningTimers(main), 0) << "off the screen no timer runs";
  main->onEnter();
  expectOneListenerPerEvent();
  EXPECT_GT(runningTimers(main), 0);
  showMainScene();
  step(1);
  EXPECT_NE(scene(), main);
  expectOneListenerPerEvent();
  // The event reaches the new scene alone.
  engine::EventDispatcher::getInstance().send("ZT_EVENT_CHARA_ATK2");
  EXPECT_TRUE(scene()->skillFlag());
}

}  // namespace
