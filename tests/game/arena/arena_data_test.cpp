// The arena ladder: rounds, damage, automatic fights, merges and weeks.
#include <cstdlib>
#include <ctime>

#include "TestEnvironment.h"
#include "arena/ArenaData.h"
#include "arena/ArenaWeek.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Files.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

namespace {

// Runs the arena store on small tables written for the test. Tests that need other rounds write
// them before calling start(), and read the result back through the store or after a restart.
class ArenaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    writeTable("config", "config_id,config_no", {"1,0", "2,150", "3,1"});
    writeTable("stage_master", "stage_main,stage_sub,enemy_hp", {"1,1,10"});
    writeHeroes("1000");
    // The hit points sit around the hero's attack of 1000: round 3 can just be beaten in one blow,
    // round 4 with 1001 just cannot.
    writeRounds({"1,500,3", "2,900,3", "3,1000,4", "4,1001,4", "5,5000,5"});
  }
  void writeHeroes(const std::string& attack) {
    writeTable("chara_master",
               "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id",
               {"1,1,勇者," + attack + ",10,img,1"});
  }
  void writeRounds(const std::vector<std::string>& rows) {
    writeTable("arena", "stage_ID,enemy_hp,enemy_ss_id", rows);
  }
  // Loads the player and hero stores before the arena, whose automatic fight compares the hero's
  // attack with the rounds. With the default of 0 the ladder begins at its first round.
  void start(int fromRound = 0) {
    AppData::getInstance().initialize();
    CharaData::getInstance().initialize();
    arena().initialize(fromRound);
  }
  // Stands for closing and reopening the game: state held in memory is dropped, and what the
  // checks see afterwards was read from the files.
  void restart() {
    restartOnSameFiles();
    start();
  }
  ArenaData& arena() { return ArenaData::getInstance(); }
  std::string damage() { return engine::valueAt(arena().getNowEmeny(), "attack_point").asString(); }
  std::string savePath() const { return writable() + "ztmaster/arena_master.plist"; }
};

TEST_F(ArenaTest, LadderStartsAtTheRoundAskedFor) {
  start(3);
  // Starting at round 3 of five leaves rounds 3, 4 and 5 in the list; the earlier ones are not
  // kept.
  ASSERT_EQ(arena().getArenaList().size(), 3u);
  const engine::ValueMap& round = arena().getNowEmeny();
  EXPECT_EQ(arena().getCurrentArenaRound(), 3);
  EXPECT_EQ(engine::valueAt(round, "enemy_hp").asString(), "1000");
  EXPECT_EQ(engine::valueAt(round, "enemy_hp_max").asString(), "1000");
  EXPECT_EQ(engine::valueAt(round, "enemy_ss_id").asString(), "4");
  EXPECT_EQ(engine::valueAt(round, "attack_point").asString(), "0");
  EXPECT_EQ(engine::valueAt(round, "attack_count").asString(), "0");
  EXPECT_EQ(arena().getLastBattleDate(), 0.0);
  EXPECT_TRUE(engine::Files::getInstance().fileExists(savePath()));
  // An existing save is loaded as it is, whatever round is asked for.
  restart();
  EXPECT_EQ(arena().getCurrentArenaRound(), 3);
}

TEST_F(ArenaTest, DamageAccumulatesAndClearsARoundAtItsHitPoints) {
  start();
  EXPECT_FALSE(arena().attack(Bigint(300)));  // 60 % of 500
  EXPECT_EQ(damage(), "300");
  EXPECT_TRUE(arena().attack(Bigint(300)));  // the surplus of 100 is lost
  EXPECT_EQ(arena().getCurrentArenaRound(), 2);
  EXPECT_EQ(damage(), "0");
  EXPECT_FALSE(arena().attack(Bigint(899)));
  EXPECT_TRUE(arena().attack(Bigint(1)));  // exactly the hit points
  EXPECT_EQ(arena().getCurrentArenaRound(), 3);
}

TEST_F(ArenaTest, DamageReachesTheFileWithTheNextVisit) {
  start();
  arena().attack(Bigint(123));
  clock().set(1800000000);
  // Recording the visit also saves the damage dealt so far, which is why both values are there
  // after the restart.
  arena().updateLastBattleDate();
  restart();
  EXPECT_EQ(damage(), "123");
  EXPECT_EQ(arena().getLastBattleDate(), 1800000000.0);
}

TEST_F(ArenaTest, AutomaticFightClearsTheRoundsTheHeroBeatsOutright) {
  start();
  arena().attack(Bigint(499));  // damage already dealt does not count
  arena().setupAutoMode();
  // The attack of 1000 covers 500, 900 and exactly 1000, then stops at 1001. An equal value counts
  // as beaten.
  EXPECT_EQ(arena().getCurrentArenaRound(), 4);
  restart();
  EXPECT_EQ(arena().getCurrentArenaRound(), 4) << "written";
}

TEST_F(ArenaTest, AutomaticFightClearsAtMostAHundredRounds) {
  std::vector<std::string> rows;
  for (int round = 1; round <= 150; ++round)
    rows.push_back(std::to_string(round) + ",10,1");
  writeRounds(rows);
  start();
  arena().setupAutoMode();
  // The first call clears rounds 1 to 100 and stops at its limit. The second clears the remaining
  // 50, after which no round is left.
  EXPECT_EQ(arena().getCurrentArenaRound(), 101);
  arena().setupAutoMode();
  EXPECT_FALSE(arena().hasCurrentRound());
}

TEST_F(ArenaTest, ClearedLadderStaysUsable) {
  writeRounds({"1,10,1", "2,20,1"});
  start();
  ASSERT_TRUE(arena().attack(Bigint(10)));
  ASSERT_TRUE(arena().attack(Bigint(20)));
  EXPECT_FALSE(arena().hasCurrentRound());
  // With the ladder finished a hit is turned away with a log entry and false, so callers need not
  // check for a current round first.
  EXPECT_FALSE(arena().attack(Bigint(5)));
  EXPECT_TRUE(logContains("damage refused"));
  // The round reached is the one after the last.
  EXPECT_EQ(arena().getCurrentArenaRound(), 3);
  // The current enemy is still a readable map when the ladder is finished. It carries the number
  // one past the last round.
  EXPECT_EQ(engine::valueAt(arena().getNowEmeny(), "stage_ID").asString(), "3");
  arena().setupAutoMode();
  arena().updateLastBattleDate();
  restart();
  EXPECT_EQ(arena().getCurrentArenaRound(), 3);
  // A content update keeps it cleared; the weekly reset starts it again.
  arena().update();
  EXPECT_FALSE(arena().hasCurrentRound());
  arena().reInitialize();
  EXPECT_EQ(arena().getCurrentArenaRound(), 1);
}

TEST_F(ArenaTest, ContentUpdateRebuildsFromTheCurrentRound) {
  start();
  // 500 clears round 1 exactly; the 100 that follows is partial damage on round 2, which the
  // rebuild then drops.
  arena().attack(Bigint(500));
  arena().attack(Bigint(100));
  clock().set(1800000000);
  arena().updateLastBattleDate();
  writeRounds({"1,50,3", "2,90,3", "3,100,4", "7,7000,7"});
  // The restart loads the save made with the old table. It is update() that rebuilds the ladder
  // from the new one.
  restartOnSameFiles();
  start();
  arena().update();

  EXPECT_EQ(arena().getCurrentArenaRound(), 2);
  EXPECT_EQ(damage(), "0");  // the current round's damage is lost
  EXPECT_EQ(engine::valueAt(arena().getNowEmeny(), "enemy_hp").asString(), "90");
  // From round 2 on, the new table holds rounds 2, 3 and 7. The numbers need not be consecutive.
  EXPECT_EQ(arena().getArenaList().size(), 3u);
  // The visit date stays, so no weekly reset follows mid-week.
  EXPECT_EQ(arena().getLastBattleDate(), 1800000000.0);
  restart();
  EXPECT_EQ(arena().getArenaList().size(), 3u);
}

TEST_F(ArenaTest, WeeklyResetRestartsTheLadderAtItsFirstRound) {
  // Beginning at round 4 leaves two rounds in the list, so the five found after the reset show
  // that it was rebuilt from the whole table.
  start(4);
  arena().attack(Bigint(10));
  // The week's first visit is recorded before the ranking answer resets the
  // ladder.
  const int64_t S = ArenaWeek::kEpoch + 300 * ArenaWeek::kLength;
  clock().set(static_cast<double>(S + 60));
  arena().updateLastBattleDate();
  arena().reInitialize();
  EXPECT_EQ(arena().getCurrentArenaRound(), 1);
  EXPECT_EQ(arena().getArenaList().size(), 5u);
  EXPECT_EQ(damage(), "0");

  // The visit stays recorded on file, so a later visit this week is no new
  // week: no second reset, no second payment of last week's result.
  restart();
  EXPECT_EQ(arena().getLastBattleDate(), static_cast<double>(S + 60));
  clock().set(static_cast<double>(S + 3600));
  EXPECT_FALSE(arena().isNewWeek());
}

TEST_F(ArenaTest, EveryEnemyOfTheTableHasItsAnimationRegistered) {
  // The smallest animation file the reader accepts, and its sheet's header.
  std::string sheet("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29);
  // These are the distinct enemy_ss_id values of the fixture's rounds. The files are written
  // before start(), since the sets have to be there when the arena registers them.
  for (const char* id : {"3", "4", "5"}) {
    std::string set = std::string("chara") + id;
    writeContent("ss/" + set + "/" + set + ".ssbp",
                 "zentrel-anim 1\nimage sheet.png 2\ncell body 0 0 8 8 4 8\n"
                 "animation " +
                     set + "/stay 1 1\npart body body\nkey 0 0 0 0 1 1 255\n");
    writeContent("ss/" + set + "/sheet.png", sheet);
  }
  start();
  auto& resources = engine::anim::AnimationLibrary::getInstance();
  for (const char* set : {"chara3", "chara4", "chara5"})
    EXPECT_EQ(resources.pathOf(set), std::string("ss/") + set + "/" + set + ".ssbp");
}

TEST(ArenaWeekTest, WeeksBeginEverySundayAtThreeUtc) {
  // A whole number of week lengths after the epoch, hence the exact first second of a week.
  constexpr int64_t S = ArenaWeek::kEpoch + 100 * ArenaWeek::kLength;
  struct Case {
    int64_t t;
    int64_t start;
  };
  const Case cases[] = {
      {S, S},
      {S + 1, S},
      {S + 604799, S},
      {S + 604800, S + 604800},
      {S - 1, S - 604800},
      // Before the first week the remainder still counts toward the past.
      {ArenaWeek::kEpoch - 1, ArenaWeek::kEpoch - 604800},
  };
  // 604800 is 7 × 86400 seconds, and the end is inclusive, 604799 after the start. The case just
  // before the epoch needs rounding down: plain integer division truncates -1 / 604800 to 0 and
  // would give the epoch itself.
  for (const Case& c : cases) {
    EXPECT_EQ(ArenaWeek::weekStart(c.t), c.start) << c.t;
    EXPECT_EQ(ArenaWeek::weekEnd(c.t), c.start + 604799) << c.t;
  }
  EXPECT_TRUE(ArenaWeek::isBeforeWeekOf(S - 1, S + 10));
  EXPECT_FALSE(ArenaWeek::isBeforeWeekOf(S, S + 10));
}

TEST_F(ArenaTest, NewWeekIsSeenFromTheLastVisit) {
  start();
  const int64_t S = ArenaWeek::kEpoch + 200 * ArenaWeek::kLength;
  clock().set(static_cast<double>(S - 1));
  arena().updateLastBattleDate();
  clock().set(static_cast<double>(S + 3600));
  EXPECT_TRUE(arena().isNewWeek());
  // A visit in the very first second already belongs to the new week, whereas one a second earlier
  // belongs to the old.
  clock().set(static_cast<double>(S));
  arena().updateLastBattleDate();
  clock().set(static_cast<double>(S + 3600));
  EXPECT_FALSE(arena().isNewWeek());
}

TEST(ArenaWeekTest, PeriodShowsTheWeekInLocalTime) {
  const char* old = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be usable once setenv has
  // changed the variable.
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  // tzset makes the C library read TZ again, so the local times below are UTC.
  tzset();
  // 2015-07-05 03:00 UTC is the first week's start.
  int64_t now = ArenaWeek::kEpoch + ArenaWeek::kLength + 10;
  // The moment is ten seconds into the second week: true asks for the week before it, false for
  // the week it lies in.
  EXPECT_EQ(ArenaWeek::period(now, true), "7/5 03:00 ~ 7/12 02:59");
  EXPECT_EQ(ArenaWeek::period(now, false), "7/12 03:00 ~ 7/19 02:59");
  // An unset TZ and an empty one can mean different zones, so the former state is restored
  // exactly. The checks above do not abort the test, so this part is reached even when one fails.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
