#include "roster/CharaData.h"

#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "game/roster/RosterFixture.h"

namespace {

constexpr const char* kKeys =
    "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id";

// Hero 1 has two levels, hero 2 one, hero 3 three.
const std::vector<std::string> kRoster = {
    "1,1,剣士,10,0,1,1",      "1,2,剣士+,20,100,1,1",     "2,1,槍兵,50,1000,2,2",
    "3,1,魔道士,80,5000,3,3", "3,2,魔道士+,120,7000,3,3", "3,3,魔道士++,200,9000,3,3",
};

std::string idOf(const engine::ValueMap& entry) {
  return engine::valueAt(entry, "chara_id").asString();
}
int levelOf(const engine::ValueMap& entry) {
  return engine::valueAt(entry, "chara_lv").asInt();
}

}  // namespace

class CharaDataTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    writeTable("chara_master", kKeys, kRoster);
  }
  CharaData& roster() { return CharaData::getInstance(); }
  const engine::ValueMap& entry(size_t i) { return roster().getCharaList()[i].asMap(); }
  // Starts the process again with a changed master table and merges it.
  void updateTo(const std::vector<std::string>& rows) {
    writeTable("chara_master", kKeys, rows);
    restart();
    roster().initialize();
    roster().update();
  }
};

TEST_F(CharaDataTest, FreshInstallOwnsOnlyTheFirstHero) {
  roster().initialize();
  ASSERT_EQ(roster().getCharaList().size(), 3u);
  const int expectedLevel[] = {1, 0, 0};
  const int expectedMax[] = {2, 1, 3};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(levelOf(entry(i)), expectedLevel[i]);
    EXPECT_EQ(entry(i).at("chara_lv").kind(), engine::Value::Type::Integer);
    EXPECT_EQ(entry(i).at("comp_flag").asInt(), 0);
    EXPECT_EQ(entry(i).at("chara_lv_max").asInt(), expectedMax[i]);
  }
  // Heroes not yet bought show their first level, the one to buy.
  EXPECT_EQ(entry(2).at("chara_name").asString(), "魔道士");
  EXPECT_EQ(entry(2).at("currency_id1").asString(), "5000");
  EXPECT_EQ(entry(2).at("currency_id1").kind(), engine::Value::Type::String);

  auto read = engine::Files::getInstance().readValueMap(writable() + "ztmaster/chara_master.plist");
  ASSERT_EQ(read.status, engine::ReadStatus::Ok);
  EXPECT_EQ(read.map, roster().root());
}

TEST_F(CharaDataTest, PurchaseChainRaisesOneHeroAfterAnother) {
  roster().initialize();
  struct Step {
    int result;
    const char* inUse;  // getCurrentData(false) after the step
    const char* toBuy;  // getCurrentData(true) after the step
    int levelInUse;
    int64_t spentSoFar;
  };
  // Hero 1 reaches its maximum, hero 2 (one level) is complete the moment it
  // is bought, hero 3 is bought and raised; then there is nothing to buy.
  const Step steps[] = {
      {1, "1", "2", 2, 100},   {1, "2", "3", 1, 1100},  {1, "3", "3", 1, 6100},
      {1, "3", "3", 2, 13100}, {1, "3", "3", 3, 22100}, {0, "3", "3", 3, 22100},
  };
  EXPECT_EQ(idOf(roster().getCurrentData(false)), "1");
  EXPECT_EQ(idOf(roster().getCurrentData(true)), "1");
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(roster().levelup(), steps[i].result);
    engine::ValueMap inUse = roster().getCurrentData(false);
    EXPECT_EQ(idOf(inUse), steps[i].inUse);
    EXPECT_EQ(levelOf(inUse), steps[i].levelInUse);
    EXPECT_EQ(idOf(roster().getCurrentData(true)), steps[i].toBuy);
    EXPECT_EQ(coin(), (Bigint(std::string_view(kStartCoin)) - steps[i].spentSoFar).toString());
  }
  // The level fields follow the level reached.
  EXPECT_EQ(entry(2).at("chara_atk").asString(), "200");
  EXPECT_EQ(entry(2).at("comp_flag").asInt(), 1);

  restart();
  roster().initialize();
  EXPECT_EQ(levelOf(roster().getCurrentData(false)), 3);
}

TEST_F(CharaDataTest, FirstHeroCompleteAndSecondNotBought) {
  roster().initialize();
  ASSERT_EQ(roster().levelup(), 1);
  EXPECT_EQ(idOf(roster().getCurrentData(true)), "2");
  EXPECT_EQ(idOf(roster().getCurrentData(false)), "1");
}

TEST_F(CharaDataTest, PriceBeyondSixtyFourBitsEmptiesTheBalance) {
  writeTable("chara_master", kKeys,
             {"1,1,a,1,0,1,1", "1,2,b,2,123456789012345678901234567890,1,1"});
  roster().initialize();
  EXPECT_EQ(roster().levelup(), 1);
  EXPECT_EQ(coin(), "0");
}

TEST_F(CharaDataTest, LookupsOfUnknownHeroesAndLevels) {
  writeTable("chara_master", kKeys, {"1,1,a,1,0,1,1", "1,02,b,2,5,1,1", "2,1,c,3,7,1,1"});
  roster().initialize();
  // Levels are compared as texts: "02" is not level "2".
  EXPECT_TRUE(roster().getCharaData("1", "2").empty());
  EXPECT_EQ(roster().getCharaData("1", "02").at("chara_name").asString(), "b");
  EXPECT_TRUE(roster().getCharaData("9", "1").empty());
  EXPECT_TRUE(roster().getNextLevelData("9").empty());
  EXPECT_EQ(roster().getMaxLevel("9"), 0);
  EXPECT_EQ(roster().getMaxLevel("1"), 2);
  // The next level's row cannot be found: nothing is bought or charged.
  EXPECT_TRUE(roster().getNextLevelData("1").empty());
  EXPECT_EQ(roster().levelup(), 0);
  EXPECT_EQ(levelOf(entry(0)), 1);
  EXPECT_EQ(coin(), kStartCoin);
}

TEST_F(CharaDataTest, EmptyMasterGivesAnEmptyRosterThatNeverFails) {
  writeTable("chara_master", kKeys, {});
  roster().initialize();
  EXPECT_TRUE(roster().getCharaList().empty());
  EXPECT_TRUE(roster().getCurrentData(false).empty());
  EXPECT_TRUE(roster().getCurrentData(true).empty());
  EXPECT_EQ(roster().levelup(), 0);
}

TEST_F(CharaDataTest, UpdateKeepsLevelsAndReopensARaisedMaximum) {
  roster().initialize();
  ASSERT_EQ(roster().levelup(), 1);  // hero 1 complete at 2
  ASSERT_EQ(roster().levelup(), 1);  // hero 2 bought, complete at 1
  ASSERT_EQ(roster().levelup(), 1);  // hero 3 at 1
  // Hero 1 gains a third level, hero 2 is gone, hero 4 is new.
  updateTo({"1,1,剣士,10,0,1,1", "1,2,剣士+,20,100,1,1", "1,3,剣士++,30,300,1,1",
            "3,1,魔道士,80,5000,3,3", "3,2,魔道士+,120,7000,3,3", "3,3,魔道士++,200,9000,3,3",
            "4,1,弓兵,300,20000,4,4"});
  ASSERT_EQ(roster().getCharaList().size(), 3u);
  EXPECT_EQ(idOf(entry(0)), "1");
  EXPECT_EQ(entry(0).at("comp_flag").asInt(), 0);
  EXPECT_EQ(entry(0).at("chara_lv_max").asInt(), 3);
  // The reopened hero is both the purchase target and, owned, the one in use,
  // although the hero after it is owned too.
  EXPECT_EQ(idOf(roster().getCurrentData(true)), "1");
  EXPECT_EQ(idOf(roster().getCurrentData(false)), "1");
  // Its level fields are those of its saved level, not of its first row.
  EXPECT_EQ(entry(0).at("chara_atk").asString(), "20");
  EXPECT_EQ(levelOf(entry(1)), 1);
  EXPECT_EQ(idOf(entry(2)), "4");
  EXPECT_EQ(levelOf(entry(2)), 0);

  ASSERT_EQ(roster().levelup(), 1);
  EXPECT_EQ(entry(0).at("chara_atk").asString(), "30");
  EXPECT_EQ(idOf(roster().getCurrentData(true)), "3");
}

TEST_F(CharaDataTest, UpdateWithALoweredMaximumLeavesTheHeroCompleteAtTheNewMaximum) {
  writeTable("chara_master", kKeys,
             {"1,1,a,1,0,1,1", "1,2,b,2,1,1,1", "1,3,c,3,1,1,1", "1,4,d,4,1,1,1", "2,1,e,9,1,2,2"});
  roster().initialize();
  ASSERT_EQ(roster().levelup(), 1);
  ASSERT_EQ(roster().levelup(), 1);  // hero 1 at 3 of 4
  updateTo({"1,1,a,1,0,1,1", "1,2,b,2,1,1,1", "2,1,e,9,1,2,2"});
  EXPECT_EQ(levelOf(entry(0)), 2);
  EXPECT_EQ(entry(0).at("comp_flag").asInt(), 1);
  EXPECT_EQ(entry(0).at("chara_name").asString(), "b");
  EXPECT_EQ(idOf(roster().getCurrentData(true)), "2");
}

TEST_F(CharaDataTest, UpdateKeepsTheFirstHeroOwned) {
  struct Case {
    const char* name;
    std::vector<std::string> front;  // hero 2's rows, moved to the front
    int complete;                    // hero 2's comp_flag after the update
    const char* inUse;
    const char* toBuy;
  };
  // A front hero with a single level has nothing left to buy: it is complete,
  // and the owned hero after it is raised next.
  const Case cases[] = {
      {"two levels", {"2,1,槍兵,50,1000,2,2", "2,2,槍兵+,60,2000,2,2"}, 0, "2", "2"},
      {"one level", {"2,1,槍兵,50,1000,2,2"}, 1, "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    writeTable("chara_master", kKeys, kRoster);
    roster().initialize();
    roster().reInitialize();
    std::vector<std::string> rows = c.front;
    rows.insert(rows.end(), {"1,1,剣士,10,0,1,1", "1,2,剣士+,20,100,1,1"});
    updateTo(rows);
    EXPECT_EQ(idOf(entry(0)), "2");
    EXPECT_EQ(levelOf(entry(0)), 1);
    EXPECT_EQ(entry(0).at("comp_flag").asInt(), c.complete);
    EXPECT_EQ(idOf(roster().getCurrentData(false)), c.inUse);
    EXPECT_EQ(idOf(roster().getCurrentData(true)), c.toBuy);
    // The roster never stalls: the purchase target has a level to buy.
    EXPECT_FALSE(roster().getNextLevelData(c.toBuy).empty());
    EXPECT_EQ(roster().levelup(), 1);
  }
}

TEST_F(CharaDataTest, AFirstHeroWithASingleLevelStartsComplete) {
  writeTable("chara_master", kKeys, {"1,1,a,1,0,1,1", "2,1,b,2,50,2,2", "2,2,c,3,60,2,2"});
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "fresh install" : "reincarnation");
    if (pass == 0) {
      roster().initialize();
    } else {
      roster().reInitialize();
    }
    EXPECT_EQ(entry(0).at("comp_flag").asInt(), 1);
    EXPECT_EQ(idOf(roster().getCurrentData(false)), "1");
    EXPECT_EQ(idOf(roster().getCurrentData(true)), "2");
    Bigint before = AppData::getInstance().getCoin();
    ASSERT_EQ(roster().levelup(), 1);
    EXPECT_EQ(before - AppData::getInstance().getCoin(), Bigint(50));
    EXPECT_EQ(idOf(roster().getCurrentData(false)), "2");
  }
}

TEST_F(CharaDataTest, ReInitializeStartsTheRosterOver) {
  roster().initialize();
  ASSERT_EQ(roster().levelup(), 1);
  ASSERT_EQ(roster().levelup(), 1);
  roster().reInitialize();
  EXPECT_EQ(levelOf(entry(0)), 1);
  EXPECT_EQ(entry(0).at("comp_flag").asInt(), 0);
  EXPECT_EQ(levelOf(entry(1)), 0);
  restart();
  roster().initialize();
  EXPECT_EQ(levelOf(roster().getCurrentData(false)), 1);
  EXPECT_EQ(idOf(roster().getCurrentData(true)), "1");
}
