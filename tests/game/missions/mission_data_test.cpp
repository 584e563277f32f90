/*
 * Runs the mission store against small tables written to disk: initialize() loads them, counting
 * events raises a mission's count, and levelupMission() pays a reached level and moves on to the
 * next. The tests read missions back as value maps and compare them with the coin, crystal and
 * jewel balances. What is read after restart() and initialize() has to come from the files, which
 * is how saving is tested. The update tests rewrite tables first, then call restart(),
 * initialize() and update() in that order, so that saved progress meets the new rows.
 */
#include "missions/MissionData.h"

#include "engine/core/Files.h"
#include "game/roster/RosterFixture.h"

namespace {

constexpr const char* kMasterKeys = "mission_id,mission_name,mission_unit,mission_txt";
// A level row holds the level, the target count, the currency and the amount: "2,30,2,20" is level
// 2, reached at a count of 30 and paying 20 crystals.
constexpr const char* kLevelKeys = "mission_level,mission_clear,present,no";

// Hands back a reference, so a lookup in a temporary map such as mission("1") has to be used
// within the same expression.
const engine::Value& field(const engine::ValueMap& mission, const char* key) {
  return engine::valueAt(mission, key);
}

}  // namespace

class MissionDataTest : public RosterTest {
 protected:
  // Only writes the tables and leaves initialize() to each test, so a test decides what happens
  // before the store first loads.
  void SetUp() override {
    RosterTest::SetUp();
    writeTable(
        "mission_master", kMasterKeys,
        {"1,ステージ,回,説明1", "2,仲間,体,説明2", "3,終日営業,件,説明3", "5,転生,回,説明5"});
    // Stage missions: targets 10, 30, 60 paying gold, crystals, jewels.
    writeTable("mission/mission_1", kLevelKeys, {"1,10,1,500", "2,30,2,20", "3,60,3,5"});
    // A single level with target 2: the second distinct name makes it claimable, and collecting it
    // finishes the mission.
    writeTable("mission/mission_2", kLevelKeys, {"1,2,3,10"});
    // Currency 9 is none of the three paying ones (1 to 3), which the unknown-currency test relies
    // on.
    writeTable("mission/mission_3", kLevelKeys, {"1,1,9,10"});
    // Mission 5 has no level table: it starts all done.
  }
  MissionData& missions() { return MissionData::getInstance(); }
  // Returns a copy, so a map held in a local shows the mission as it was then. Fetch it again
  // after counting, collecting or updating.
  engine::ValueMap mission(const char* id) { return missions().getMission(id); }
  // Only for units counted without a name. Companion and 24-hour counts pass a name, and repeating
  // one name would count once.
  void count(ZtMissionUnit unit, int times) {
    for (int i = 0; i < times; ++i)
      missions().countUpMissionType(unit);
  }
  std::string savedText() { return readFile(writable() + "ztmaster/mission_master.plist"); }
};

// Pins the value types as well as the values: the target, currency and amount stay text as in the
// table, while the level, the count and the claim flag start as integers. The all-done flag is
// text too, "0" or "1".
TEST_F(MissionDataTest, FreshInstallStartsEveryMissionAtLevelOne) {
  missions().initialize();
  ASSERT_EQ(missions().getMissionList().size(), 4u);
  engine::ValueMap stage = mission("1");
  EXPECT_EQ(field(stage, "mission_level"), engine::Value(1));
  EXPECT_EQ(field(stage, "mission_clear"), engine::Value("10"));
  EXPECT_EQ(field(stage, "present"), engine::Value("1"));
  EXPECT_EQ(field(stage, "no"), engine::Value("500"));
  EXPECT_EQ(field(stage, "mission_count"), engine::Value(0));
  EXPECT_EQ(field(stage, "mission_receive_flag"), engine::Value(0));
  EXPECT_EQ(field(stage, "mission_lv_max_flag"), engine::Value("0"));
  EXPECT_EQ(field(stage, "mission_info"), engine::Value(engine::ValueVector{}));
  EXPECT_EQ(field(mission("5"), "mission_lv_max_flag"), engine::Value("1"));
  // An id without a master row gives an empty map, and so does a level past the last one, here
  // level 4 of three.
  EXPECT_TRUE(mission("4").empty());
  EXPECT_TRUE(missions().getMissionInfo("1", 4).empty());
  EXPECT_EQ(missions().getMissionInfo("1", 2).at("no").asString(), "20");
}

// The rows run in sequence on one store, so each expected count builds on the row before. The
// second "1_10" leaves the count at 1, "2_10" brings it to the target of 2, and "1_11" is a new
// name although it begins like "1_10". Five calls therefore leave three names in mission_info.
TEST_F(MissionDataTest, NamedUnitsCountEachNameOnce) {
  missions().initialize();
  struct Case {
    const char* name;
    double countAfter;
    int claimable;
  };
  const Case cases[] = {
      {"1_10", 1, 0}, {"1_10", 1, 0}, {"2_10", 2, 1}, {"1_11", 3, 1}, {"2_10", 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    missions().countUpMissionType(ZtMissionUnitCompanion, std::string(c.name));
    engine::ValueMap companion = mission("2");
    EXPECT_EQ(field(companion, "mission_count").asDouble(), c.countAfter);
    EXPECT_EQ(field(companion, "mission_receive_flag").asInt(), c.claimable);
  }
  EXPECT_EQ(field(mission("2"), "mission_info").asVector().size(), 3u);
  // The count is kept as a double once counted.
  EXPECT_EQ(field(mission("2"), "mission_count").kind(), engine::Value::Type::Double);
}

TEST_F(MissionDataTest, CountsWithoutAMissionOrWithACountedNameWriteNothing) {
  missions().initialize();
  // Counted before the text is taken, so that name 7 is already in the save and the later call
  // with it is a true repeat.
  missions().countUpMissionType(ZtMissionUnitAutoQuest, std::string("7"));
  std::string before = savedText();
  missions().countUpMissionType(ZtMissionUnitItemLevelup);  // no mission 4
  missions().countUpMissionType(ZtMissionUnitAutoQuest, std::string("7"));
  EXPECT_EQ(savedText(), before);
  EXPECT_EQ(field(mission("3"), "mission_count").asDouble(), 1.0);
}

// Collecting does not use up the count: it keeps running across levels, and each target is
// compared with the same total.
TEST_F(MissionDataTest, CollectingWalksTheLevelsAndCreditsEachCurrency) {
  missions().initialize();
  count(ZtMissionUnitStageClear, 35);
  // The badge counts missions, not levels: 35 reaches both target 10 and target 30, yet the result
  // is 1.
  EXPECT_EQ(missions().getMissionRewordCount(), 1.0);

  // Level 1 pays gold; the count of 35 already reaches level 2's 30.
  missions().levelupMission("1");
  EXPECT_EQ(coin(), (Bigint(std::string_view(kStartCoin)) + 500).toString());
  engine::ValueMap stage = mission("1");
  EXPECT_EQ(field(stage, "mission_level").asInt(), 2);
  EXPECT_EQ(field(stage, "mission_clear").asString(), "30");
  EXPECT_EQ(field(stage, "mission_receive_flag").asInt(), 1);

  // Level 2 pays crystals; level 3 (60) is not reached yet.
  missions().levelupMission("1");
  EXPECT_EQ(crystal(), "20");
  EXPECT_EQ(field(mission("1"), "mission_receive_flag").asInt(), 0);
  missions().levelupMission("1");  // not due: nothing paid, level kept
  EXPECT_EQ(gem(), "0");
  EXPECT_EQ(field(mission("1"), "mission_level").asInt(), 3);

  // 35 + 25 = 60 meets the last target exactly, so a count equal to the target is enough.
  count(ZtMissionUnitStageClear, 25);
  missions().levelupMission("1");
  EXPECT_EQ(gem(), "5");
  stage = mission("1");
  EXPECT_EQ(field(stage, "mission_lv_max_flag").asString(), "1");
  // There is no level 4 to move to, so the mission stays on its level 3 row with the amount 5, and
  // only the all-done flag tells that it was collected.
  EXPECT_EQ(field(stage, "mission_level").asInt(), 3);
  EXPECT_EQ(field(stage, "no").asString(), "5");

  // All done: the count still runs, the reward never comes back.
  count(ZtMissionUnitStageClear, 100);
  stage = mission("1");
  EXPECT_EQ(field(stage, "mission_count").asDouble(), 160.0);
  EXPECT_EQ(field(stage, "mission_receive_flag").asInt(), 0);
  missions().levelupMission("1");
  EXPECT_EQ(gem(), "5");
  EXPECT_EQ(missions().getMissionRewordCount(), 0.0);
}

// The claim goes through even though nothing is credited. Mission 3 has one level, so advancing
// shows as the all-done flag turning "1".
TEST_F(MissionDataTest, UnknownRewardCurrencyCreditsNothingButAdvances) {
  missions().initialize();
  missions().countUpMissionType(ZtMissionUnitAutoQuest, std::string("1"));
  missions().levelupMission("3");
  EXPECT_EQ(coin(), kStartCoin);
  EXPECT_EQ(crystal(), "0");
  EXPECT_EQ(gem(), "0");
  EXPECT_EQ(field(mission("3"), "mission_lv_max_flag").asString(), "1");
  missions().levelupMission("99");  // unknown: nothing
}

// reInitialize() is the reincarnation step and must leave the counts alone; the restart after it
// then proves that they were saved. 12 is past the target of 10, so the claim flag has to come
// back as well.
TEST_F(MissionDataTest, MissionsSurviveReincarnationAndRestart) {
  missions().initialize();
  count(ZtMissionUnitReincarnation, 2);
  count(ZtMissionUnitStageClear, 12);
  missions().reInitialize();
  EXPECT_EQ(field(mission("1"), "mission_count").asDouble(), 12.0);
  restart();
  missions().initialize();
  EXPECT_EQ(field(mission("1"), "mission_count").asDouble(), 12.0);
  EXPECT_EQ(field(mission("1"), "mission_receive_flag").asInt(), 1);
  // A mission that started all done counts but never becomes claimable.
  EXPECT_EQ(field(mission("5"), "mission_count").asDouble(), 2.0);
  EXPECT_EQ(field(mission("5"), "mission_receive_flag").asInt(), 0);
}

// Brings each mission to a different state before the tables change: mission 1 partway through its
// levels, mission 2 finished, mission 3 claimable but not collected. Mission 5 then leaves the
// master and mission 6 joins it.
TEST_F(MissionDataTest, UpdateKeepsLevelsCountsAndCountedNames) {
  missions().initialize();
  count(ZtMissionUnitStageClear, 40);
  missions().levelupMission("1");
  missions().levelupMission("1");  // at level 3 of the old table
  missions().countUpMissionType(ZtMissionUnitCompanion, std::string("1_1"));
  missions().countUpMissionType(ZtMissionUnitCompanion, std::string("1_2"));
  missions().levelupMission("2");  // the only level collected: all done
  missions().countUpMissionType(ZtMissionUnitAutoQuest, std::string("4"));

  writeTable(
      "mission_master", kMasterKeys,
      {"2,仲間,体,新しい説明", "1,ステージ,回,説明1", "3,終日営業,件,説明3", "6,新,個,説明6"});
  // The new level 3 asks for 99, but mission 1 already stands at level 3 and is expected to keep
  // its old target of 60.
  writeTable("mission/mission_1", kLevelKeys, {"1,5,1,1", "2,15,1,2", "3,99,1,3", "4,200,1,4"});
  writeTable("mission/mission_2", kLevelKeys, {"1,2,3,10", "2,4,3,20"});
  writeTable("mission/mission_3", kLevelKeys, {"1,1,1,10"});
  writeTable("mission/mission_6", kLevelKeys, {"1,1,1,1"});
  // The new tables are in place before the restart, so initialize() loads the old save and
  // update() merges it with the new rows.
  restart();
  missions().initialize();
  missions().update();
  ASSERT_EQ(missions().getMissionList().size(), 4u);

  struct Expect {
    const char* id;
    int level;
    const char* clear;
    const char* lvMax;
    double count;
    int claimable;
  };
  const Expect expected[] = {
      // Level 3 with its old target and reward, and its count.
      {"1", 3, "60", "0", 40, 0},
      // Collected its only level: moves on to the added level 2 (target 4).
      {"2", 2, "4", "0", 2, 0},
      // Still at level 1: the new level row, the old count and flag.
      {"3", 1, "1", "0", 1, 1},
      {"6", 1, "1", "0", 0, 0},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    engine::ValueMap m = mission(e.id);
    EXPECT_EQ(field(m, "mission_level").asInt(), e.level);
    EXPECT_EQ(field(m, "mission_clear").asString(), e.clear);
    EXPECT_EQ(field(m, "mission_lv_max_flag").asString(), e.lvMax);
    EXPECT_EQ(field(m, "mission_count").asDouble(), e.count);
    EXPECT_EQ(field(m, "mission_receive_flag").asInt(), e.claimable);
  }
  EXPECT_EQ(field(mission("2"), "mission_txt").asString(), "新しい説明");
  // The counted names carry over: the same companion still counts once.
  missions().countUpMissionType(ZtMissionUnitCompanion, std::string("1_1"));
  EXPECT_EQ(field(mission("2"), "mission_count").asDouble(), 2.0);
  EXPECT_TRUE(mission("5").empty());
}

// The claim flag has to be worked out again from the kept count: 12 no longer reaches the stage
// target of 20, while 1 now reaches the companion target of 1. The badge reads 1 before and after,
// but for a different mission, so the flags are checked one by one.
TEST_F(MissionDataTest, UpdateSetsTheClaimFlagByTheNewTarget) {
  missions().initialize();
  count(ZtMissionUnitStageClear, 12);  // level 1 (target 10) claimable
  missions().countUpMissionType(ZtMissionUnitCompanion, std::string("1_1"));  // 1 of 2
  ASSERT_EQ(missions().getMissionRewordCount(), 1.0);

  // The stage target moves above the count, the companion target below it.
  writeTable("mission/mission_1", kLevelKeys, {"1,20,1,500"});
  writeTable("mission/mission_2", kLevelKeys, {"1,1,3,10"});
  restart();
  missions().initialize();
  missions().update();
  EXPECT_EQ(field(mission("1"), "mission_receive_flag").asInt(), 0);
  EXPECT_EQ(field(mission("2"), "mission_receive_flag").asInt(), 1);
  EXPECT_EQ(missions().getMissionRewordCount(), 1.0);
  // The badge matches what can be collected.
  missions().levelupMission("1");
  EXPECT_EQ(coin(), kStartCoin);
  missions().levelupMission("2");
  EXPECT_EQ(gem(), "10");
  EXPECT_EQ(missions().getMissionRewordCount(), 0.0);
}

// A finished mission must resume at the first level it has not collected, without paying old
// levels again.
TEST_F(MissionDataTest, UpdateMovesAFinishedMissionOnToItsNewLevels) {
  missions().initialize();
  count(ZtMissionUnitStageClear, 60);
  for (int level = 1; level <= 3; ++level)
    missions().levelupMission("1");  // all three levels collected
  missions().countUpMissionType(ZtMissionUnitCompanion, std::string("1_1"));
  missions().countUpMissionType(ZtMissionUnitCompanion, std::string("1_2"));
  missions().levelupMission("2");  // its only level collected
  missions().countUpMissionType(ZtMissionUnitAutoQuest, std::string("1"));
  missions().levelupMission("3");  // its only level collected, and no level comes
  // 5 from level 3 of mission 1 plus 10 from mission 2. Mission 3 adds nothing because its
  // currency is unknown.
  ASSERT_EQ(gem(), "15");

  writeTable("mission/mission_1", kLevelKeys,
             {"1,10,1,500", "2,30,2,20", "3,60,3,5", "4,100,3,7", "5,200,3,9"});
  // Level 2 has the same target as the level already collected, so the kept count of 2 makes it
  // claimable at once. Level 3 asks for 9 and stays out of reach.
  writeTable("mission/mission_2", kLevelKeys, {"1,2,3,10", "2,2,3,20", "3,9,3,30"});
  restart();
  missions().initialize();
  missions().update();

  struct Expect {
    const char* id;
    int level;
    const char* clear;
    const char* amount;
    const char* lvMax;
    double count;
    int claimable;
  };
  const Expect expected[] = {
      // The first new level, with the count kept: not reached yet.
      {"1", 4, "100", "7", "0", 60, 0},
      // The count already reaches the first new level: claimable at once.
      {"2", 2, "2", "20", "0", 2, 1},
      // No level was added: still done.
      {"3", 1, "1", "10", "1", 1, 0},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    engine::ValueMap m = mission(e.id);
    EXPECT_EQ(field(m, "mission_level").asInt(), e.level);
    EXPECT_EQ(field(m, "mission_clear").asString(), e.clear);
    EXPECT_EQ(field(m, "no").asString(), e.amount);
    EXPECT_EQ(field(m, "mission_lv_max_flag").asString(), e.lvMax);
    EXPECT_EQ(field(m, "mission_count").asDouble(), e.count);
    EXPECT_EQ(field(m, "mission_receive_flag").asInt(), e.claimable);
  }
  EXPECT_EQ(missions().getMissionRewordCount(), 1.0);

  // Only the new level pays; the collected ones never pay again.
  for (const char* id : {"1", "2", "3"})
    missions().levelupMission(id);
  // Only mission 2 was due: 15 + 20 = 35. Mission 1 has 60 of 100, and mission 3 is still done.
  EXPECT_EQ(gem(), "35");
  EXPECT_EQ(field(mission("2"), "mission_level").asInt(), 3);
  EXPECT_EQ(missions().getMissionRewordCount(), 0.0);
  // 60 + 40 = 100 reaches level 4 exactly, which pays 7 and brings the jewels to 42.
  count(ZtMissionUnitStageClear, 40);
  missions().levelupMission("1");
  EXPECT_EQ(gem(), "42");
  EXPECT_EQ(field(mission("1"), "mission_level").asInt(), 5);
}
