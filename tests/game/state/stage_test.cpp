// The stage table and the progression through main stages.
#include <memory>

#include "StateFixture.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/UserDefault.h"
#include "frame/Sound.h"

namespace {

// Reduces an enemy list to its stage_sub texts in list order, so one comparison checks which rows
// were taken, how many and in what order.
std::vector<std::string> subsOf(const engine::ValueVector& enemies) {
  std::vector<std::string> subs;
  for (const engine::Value& enemy : enemies)
    subs.push_back(engine::valueAt(enemy.asMap(), "stage_sub").asString());
  return subs;
}

// Stage 3 has rows on both sides of stage 4; the lookup stops at the end of the first run, so sub
// 3 is left out. Ids are compared as text: "01" finds its row while "1" finds nothing, and an
// unknown id gives an empty list.
TEST_F(StateTest, StageMapTakesTheFirstBlockOfAMainStageMatchedAsText) {
  writeStages({"3,1,10,1,0,0,1,1,1", "3,2,10,1,0,0,1,1,1", "4,1,10,1,0,0,1,1,1",
               "3,3,10,1,0,0,1,1,1", "01,1,10,1,0,0,1,1,1"});
  start();
  EXPECT_EQ(subsOf(app().getStageMap("3")), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(subsOf(app().getStageMap("01")), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(app().getStageMap("1").empty());
  EXPECT_TRUE(app().getStageMap("9").empty());
}

// No table is written here, so the expectations rest on the fixture's own: its last main stage
// must be 2, with a single enemy. The second advance therefore leaves both counters at 2.
TEST_F(StateTest, NextStageAdvancesAndTheLastMainStageRepeats) {
  start();
  app().setNextStageData();
  EXPECT_EQ(number("now_stage_main"), 2);
  EXPECT_EQ(number("max_stage_main"), 2);
  ASSERT_EQ(stage().size(), 1u);

  // Damage on the last stage's enemy is gone when the stage repeats.
  engine::ValueMap& enemy = app().getNowStageData();
  // The enemy is bound by reference, so this write changes the live stage. After the next advance
  // the test reads through stage() again rather than through this reference.
  enemy["attack_point"] = "999";
  app().setNextStageData();
  EXPECT_EQ(number("now_stage_main"), 2);
  EXPECT_EQ(number("max_stage_main"), 2);
  // Fatal, because stage()[0] below needs an element to read.
  ASSERT_EQ(stage().size(), 1u);
  EXPECT_EQ(engine::valueAt(stage()[0].asMap(), "attack_point").asString(), "0");
  restart();
  EXPECT_EQ(number("now_stage_main"), 2) << "saved";
}

// The widest stage is the largest stage_sub value, 7 from the lone row of stage 2, not the largest
// number of rows in a stage, which is 2 here.
TEST_F(StateTest, MusicListAndWidestStageComeFromTheWholeTable) {
  writeStages({"1,1,10,1,0,0,1,1,3", "1,2,10,1,0,0,1,1,1", "2,7,10,1,0,0,1,1,3",
               "3,1,10,1,0,0,1,1,10", "3,2,10,1,0,0,1,1,"});
  start();
  // Text order, each key once; a row without music has nothing to preload.
  EXPECT_EQ(app().getBgmList(), (std::vector<std::string>{"1", "10", "3"}));
  EXPECT_EQ(app().getMaxStageSub(), 7);
}

TEST_F(StateTest, CurrentEnemyRecordsTheVideoRewardBase) {
  app().initialize();
  // Added before the enemy is read, so that the stored base can include it; the amount comes back
  // as text.
  app().addUseAttackPower("chara_getcurrencyid1_use_item_id1", 150);
  EXPECT_EQ(engine::valueAt(app().getNowStageData(), "stage_sub").asString(), "1");
  auto& defaults = engine::UserDefault::getInstance();
  EXPECT_EQ(defaults.getString("ZT_MOVIE_REWORD_COIN_BASE"), "150");
}

TEST_F(StateTest, StageMusicFollowsTheModeAndTheCurrentStage) {
  auto silent = std::make_unique<engine::SilentAudio>();
  // The raw pointer is taken before the move, since install() receives the ownership and the test
  // still has to read the recorded requests.
  engine::SilentAudio* audio = silent.get();
  engine::AudioOutput::install(std::move(silent));
  writeContent("sounds/bgm_arena.mp3", "mp3");
  writeFile(writable() + "assets/sounds/bgm_stage_2.mp3", "mp3");
  start();
  app().setNextStageData();
  app().startStageBgm(ztBattleModeNormal);
  EXPECT_EQ(Sound::getNowPlaying(), 2);
  app().startStageBgm(ztBattleModeArena);
  EXPECT_EQ(Sound::getNowPlaying(), ZT_SOUND_BGM_ARENA);
  // The count covers the whole test, so start() and the stage advance must not add music requests
  // to those of the two startStageBgm calls.
  EXPECT_EQ(audio->requestsOf(engine::AudioOp::PlayMusic).size(), 2u);
}

TEST_F(StateTest, AttackPaceScalesTheBaseAndPitchesTheEffects) {
  auto silent = std::make_unique<engine::SilentAudio>();
  engine::SilentAudio* audio = silent.get();
  engine::AudioOutput::install(std::move(silent));
  writeContent("sounds/se_coinget.mp3", "mp3");
  // Written before start() so that the game comes up with this pace. At 0.5 the effect rate is
  // 1.5, not the reciprocal 2.
  writeConfig("0", "150", "0.5");
  start();
  EXPECT_DOUBLE_EQ(app().getAttackSpeed(), 0.5);
  Sound::play(ZT_SOUND_SE_COINGET);
  auto effects = audio->requestsOf(engine::AudioOp::PlayEffect);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_DOUBLE_EQ(effects[0].rate, 1.5);
}

// A pace of 0 does not stop the start: the speed becomes 1.0 and the log names the rejected
// setting.
TEST_F(StateTest, UnusableAttackPaceFallsBackToOneSecond) {
  writeConfig("0", "150", "0");
  start();
  EXPECT_DOUBLE_EQ(app().getAttackSpeed(), 1.0);
  EXPECT_TRUE(logContains("attack pace"));
}

}  // namespace
