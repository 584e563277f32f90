/*
 * Checks the life of a business: levels are bought with leveUp, a run is started by startQuest or
 * kept going by setAutoQuest, and each countDown moves the runs on by one tick and returns the
 * gold that fell due. The tests read the store's entries directly and compare the balance with the
 * starting gold. Tables have to be written before initialize reads them; a changed master reaches
 * saved progress through restart, initialize and then update. Offline income, random finishing and
 * the ticker that drives countDown from elapsed time are covered as well.
 */
#include "roster/QuestData.h"

#include <set>

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "game/roster/RosterFixture.h"
#include "missions/MissionData.h"
#include "roster/QuestTicker.h"

namespace {

// The two autoquest columns are the prices of lasting operation, the first in gold and the third
// in gems: business 2 costs 2000 gold or 80 gems.
constexpr const char* kMasterKeys =
    "quest_id,quest_name,autoquest_currency_id1,autoquest_currency_id3";
// A row 2,25,3,200 means that level 2 pays 25 gold per run, runs for 3 ticks and costs 200 gold to
// reach.
constexpr const char* kLevelKeys = "quest_lv,get_currency_id1,quest_second,currency_id1";

int intOf(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asInt();
}

}  // namespace

class QuestDataTest : public RosterTest {
 protected:
  // Only writes the business tables and leaves QuestData uninitialized, so that a test can replace
  // a table first. MissionData is started here because setAutoQuest counts towards mission 3.
  void SetUp() override {
    RosterTest::SetUp();
    writeTable("quest_master", kMasterKeys, {"1,畑,1000,50", "2,鉱山,2000,80", "3,港,3000,90"});
    writeTable("quest/quest_1", kLevelKeys, {"1,10,3,100", "2,25,3,200", "3,40,5,400"});
    writeTable("quest/quest_2", kLevelKeys, {"1,7,30,500"});
    writeTable("quest/quest_3", kLevelKeys, {"1,123456789012345678901234567890,2,1"});
    writeTable("mission_master", "mission_id,mission_name,mission_unit,mission_txt",
               {"3,終日営業,件,説明"});
    // The mission is cleared at a count of 2, so two businesses put into lasting operation
    // complete it.
    writeTable("mission/mission_3", "mission_level,mission_clear,present,no", {"1,2,3,10"});
    MissionData::getInstance().initialize();
  }
  QuestData& quests() { return QuestData::getInstance(); }
  // Returns the store's live entry, by position in the list and not by quest_id. After an update
  // that reorders the master, the same index can be another business.
  engine::ValueMap& entry(size_t i) { return quests().getQuestList()[i].asMap(); }
  // The ticks (1-based) at which countDown paid, within `ticks` ticks.
  std::vector<int> payingTicks(int ticks) {
    std::vector<int> paid;
    for (int t = 1; t <= ticks; ++t) {
      if (quests().countDown() > 0) paid.push_back(t);
    }
    return paid;
  }
  // The balance expected after spending amount in total since the fresh state, not since the last
  // check: spent(300) is 9999999700.
  static Bigint spent(int64_t amount) { return Bigint(std::string_view(kStartCoin)) - amount; }
};

TEST_F(QuestDataTest, FreshInstallHasEveryBusinessStopped) {
  quests().initialize();
  ASSERT_EQ(quests().getQuestList().size(), 3u);
  // The maximum is the highest level in each business's own level table: three rows for business
  // 1, one each for the others.
  const int expectedMax[] = {3, 1, 1};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (const char* key : {"quest_lv", "quest_second", "quest_now_second", "auto", "once_end"}) {
      EXPECT_EQ(entry(i).at(key), engine::Value(0)) << key;
    }
    EXPECT_EQ(intOf(entry(i), "quest_lv_max"), expectedMax[i]);
  }
  EXPECT_EQ(entry(1).at("autoquest_currency_id3").asString(), "80");
  EXPECT_TRUE(engine::Files::getInstance().fileExists(writable() + "ztmaster/quest_master.plist"));
  EXPECT_EQ(quests().getQuestInfo("1", 2).at("get_currency_id1").asString(), "25");
  // An unknown level gives an empty map and an unknown business a maximum of 0, so callers can
  // test for both without a separate lookup.
  EXPECT_TRUE(quests().getQuestInfo("1", 9).empty());
  EXPECT_EQ(quests().getMaxLevel("9"), 0);
}

TEST_F(QuestDataTest, LevelRowsAreFoundByTheirLevelInAnyOrder) {
  // A level table written out of order, with a gap and a level 0 row: each
  // level still finds its own row, a missing one none.
  writeTable("quest/quest_1", kLevelKeys, {"3,40,5,400", "1,10,3,100", "0,1,1,1", "5,90,2,900"});
  quests().initialize();
  // Taking rows by position would give 40 for level 1, because the row of level 3 is written
  // first.
  const std::pair<int, const char*> cases[] = {{1, "10"}, {3, "40"}, {5, "90"}, {0, "1"}};
  for (const auto& [level, income] : cases) {
    SCOPED_TRACE(level);
    EXPECT_EQ(engine::valueAt(quests().getQuestInfo("1", level), "get_currency_id1").asString(),
              income);
  }
  for (int missing : {2, 4, 6, -1})
    EXPECT_TRUE(quests().getQuestInfo("1", missing).empty()) << missing;
}

TEST_F(QuestDataTest, TicksWithoutABusinessTableLeaveTheNextStartToBuildIt) {
  writeTable("quest_master", kMasterKeys, {});
  quests().initialize();
  EXPECT_EQ(quests().countDown(), 0);
  writeTable("quest_master", kMasterKeys, {"1,畑,1000,50"});
  restart();
  // There is no update call here: initialize alone has to build the list from the new master,
  // which it could not do if the tick had left an empty list saved.
  quests().initialize();
  EXPECT_EQ(quests().getQuestList().size(), 1u);
}

TEST_F(QuestDataTest, RunsPayOnTheTickAfterTheyReachZero) {
  struct Case {
    const char* name;
    bool autoRun;
    std::vector<int> paid;
  };
  // Run time 3: a single run reaches 0 at tick 3 and pays at tick 4; 24-hour
  // operation pays every fourth tick for good.
  const Case cases[] = {{"single", false, {4}}, {"auto", true, {4, 8, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    quests().initialize();
    // The second case starts on the files the first one left, so level and operation are cleared
    // before the business is bought again.
    quests().reInitialize();
    quests().leveUp("1");
    if (c.autoRun) {
      quests().setAutoQuest("1", ZtUseAutoTypeCoin);
    } else {
      quests().startQuest("1");
    }
    // Twelve ticks hold three full cycles of three counting ticks and one paying tick, long enough
    // to show that a single run does not pay again.
    EXPECT_EQ(payingTicks(12), c.paid);
  }
}

TEST_F(QuestDataTest, SingleRunWaitsForItsPayoutThenIdles) {
  quests().initialize();
  quests().leveUp("1");
  quests().startQuest("1");
  // The run goes from 3 to 0 without paying. At 0, once_end is 1 and marks the payout as waiting;
  // the fourth tick pays it and clears the mark.
  for (int t = 1; t <= 3; ++t)
    EXPECT_EQ(quests().countDown(), 0);
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 0);
  EXPECT_EQ(intOf(entry(0), "once_end"), 1);
  EXPECT_EQ(quests().countDown(), 10);
  EXPECT_EQ(intOf(entry(0), "once_end"), 0);
  EXPECT_EQ(quests().countDown(), 0);

  // A level bought while the payout waits keeps it: paid at the new level.
  quests().startQuest("1");
  for (int t = 1; t <= 3; ++t)
    quests().countDown();
  quests().leveUp("1");
  EXPECT_EQ(quests().countDown(), 25);
  // A level bought while a run counts drops that run.
  quests().startQuest("1");
  quests().countDown();
  quests().leveUp("1");
  // The business is now at level 3 with a run time of 5, so a run that had been kept or started
  // anew would have paid by the sixth tick. Eight ticks without gold show that it was dropped.
  EXPECT_EQ(payingTicks(8), std::vector<int>{});
}

TEST_F(QuestDataTest, LevelPurchasesChargeAndStopAtTheMaximum) {
  quests().initialize();
  quests().leveUp("1");
  quests().leveUp("1");
  EXPECT_EQ(intOf(entry(0), "quest_lv"), 2);
  // The run time is the level row's text.
  EXPECT_EQ(entry(0).at("quest_second"), engine::Value("3"));
  // Levels 1 and 2 cost 100 and 200. Level 3 adds 400, which makes the 700 checked below, and the
  // fourth call adds nothing.
  EXPECT_EQ(coin(), spent(300).toString());
  quests().leveUp("1");
  quests().leveUp("1");  // beyond the maximum: nothing, no charge
  EXPECT_EQ(intOf(entry(0), "quest_lv"), 3);
  EXPECT_EQ(coin(), spent(700).toString());
  // An id that is not in the list is ignored by all three calls, and no gold is taken.
  quests().leveUp("9");
  quests().startQuest("9");
  quests().setAutoQuest("9", ZtUseAutoTypeGem);
  EXPECT_EQ(coin(), spent(700).toString());
}

TEST_F(QuestDataTest, AutoOperationIsPaidOnceAndCountedOnce) {
  quests().initialize();
  // 200 gems would cover the price of 80 twice, so the 120 left over prove that the repeated call
  // was not charged.
  AppData::getInstance().addGem(200);
  quests().leveUp("1");
  quests().leveUp("2");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  quests().setAutoQuest("2", ZtUseAutoTypeGem);
  quests().setAutoQuest("2", ZtUseAutoTypeGem);  // already running for good
  EXPECT_EQ(coin(), spent(100 + 500 + 1000).toString());
  EXPECT_EQ(gem(), "120");
  // Lasting operation starts a full run at once, without a call to startQuest.
  EXPECT_EQ(intOf(entry(1), "quest_now_second"), 30);
  engine::ValueMap mission = MissionData::getInstance().getMission("3");
  EXPECT_EQ(engine::valueAt(mission, "mission_count").asDouble(), 2.0);
  EXPECT_EQ(intOf(mission, "mission_receive_flag"), 1);
  // Business 3 has no level yet and is still offered, and setting it to lasting operation below
  // takes it off the offer too.
  EXPECT_EQ(engine::valueAt(quests().getNextAutoQuestInfo(), "quest_id").asString(), "3");
  quests().setAutoQuest("3", ZtUseAutoTypeCoin);
  EXPECT_TRUE(quests().getNextAutoQuestInfo().empty());
}

TEST_F(QuestDataTest, LevelPurchaseInAutoOperationPaysAtTheNextTick) {
  quests().initialize();
  quests().leveUp("1");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  quests().countDown();
  quests().leveUp("1");
  // The purchase cuts the running count short. Unlike a single run, which is dropped, the business
  // pays on the next tick at the new level's 25 and starts a full run of 3.
  EXPECT_EQ(quests().countDown(), 25);
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 3);
}

TEST_F(QuestDataTest, IncomeBeyondSixtyFourBitsPassesThroughADouble) {
  quests().initialize();
  quests().leveUp("3");
  quests().setAutoQuest("3", ZtUseAutoTypeCoin);
  payingTicks(2);
  double gold = quests().countDown();
  EXPECT_DOUBLE_EQ(gold, 123456789012345678901234567890.0);
  // A double holds only about 17 significant digits, so the digits after those differ from the
  // table's. fromDouble writes out the exact value of the double.
  EXPECT_EQ(Bigint::fromDouble(gold).toString(), "123456789012345677877719597056");
}

TEST_F(QuestDataTest, OfflineIncomeCountsWholeRunsOfAutoOperation) {
  quests().initialize();
  EXPECT_EQ(quests().backgroundQuestReword(100), 0);
  quests().leveUp("2");
  quests().setAutoQuest("2", ZtUseAutoTypeCoin);
  quests().leveUp("1");
  quests().startQuest("1");  // single runs earn nothing while closed
  struct Case {
    double seconds;
    double gold;
  };
  // Run time 30, 7 gold per run.
  const Case cases[] = {{100, 21}, {29.9, 0}, {30, 7}, {0, 0}, {-100, 0}, {1e9, 7 * 33333333.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_DOUBLE_EQ(quests().backgroundQuestReword(c.seconds), c.gold);
  }
  // Nothing changed, nothing written.
  EXPECT_EQ(intOf(entry(1), "quest_now_second"), 30);
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 3);
}

TEST_F(QuestDataTest, OfflineIncomeSkipsARunOfNoLength) {
  writeTable("quest/quest_2", kLevelKeys, {"1,7,0,500"});
  quests().initialize();
  quests().leveUp("2");
  quests().setAutoQuest("2", ZtUseAutoTypeCoin);
  // Dividing the elapsed time by a run time of 0 has no usable result, so such a business must add
  // nothing.
  EXPECT_EQ(quests().backgroundQuestReword(100), 0);
}

TEST_F(QuestDataTest, RandomFinishPicksAmongRunningAutoBusinesses) {
  quests().initialize();
  EXPECT_TRUE(quests().randomFinishQuest().empty());
  for (const char* id : {"1", "2"}) {
    quests().leveUp(id);
    quests().setAutoQuest(id, ZtUseAutoTypeCoin);
  }
  quests().leveUp("3");
  quests().startQuest("3");  // a single run never qualifies

  engine::ValueMap finished = quests().randomFinishQuest();
  ASSERT_FALSE(finished.empty());
  std::string id = finished.at("quest_id").asString();
  size_t index = id == "1" ? 0 : 1;
  // Finishing only sets the count to 0; the gold is paid by the next countDown, not by the draw.
  // The coin in the result tells in advance what that will be.
  EXPECT_EQ(intOf(entry(index), "quest_now_second"), 0);
  EXPECT_EQ(finished.at("coin").asString(), id == "1" ? "10" : "7");
  // The finished run pays its normal reward at the next tick and restarts.
  EXPECT_EQ(quests().countDown(), id == "1" ? 10 : 7);
  EXPECT_GT(intOf(entry(index), "quest_now_second"), 0);

  // Over many draws both running businesses come up.
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // A fixed seed for each draw makes the forty draws the same on every run of the test.
    engine::Random::seed(seed);
    engine::ValueMap drawn = quests().randomFinishQuest();
    if (!drawn.empty()) seen.insert(drawn.at("quest_id").asString());
    // The tick restarts the run that was just finished; a run standing at 0 cannot be drawn again.
    quests().countDown();
  }
  EXPECT_EQ(seen, (std::set<std::string>{"1", "2"}));
}

TEST_F(QuestDataTest, RandomFinishWithEveryAutoRunAtZeroFindsNothing) {
  writeTable("quest/quest_1", kLevelKeys, {"1,10,0,100"});
  quests().initialize();
  quests().leveUp("1");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  // With a run time of 0 the count is already 0 when operation starts, so there is no run left to
  // finish.
  EXPECT_TRUE(quests().randomFinishQuest().empty());
}

TEST_F(QuestDataTest, UpdateCarriesProgressAndTakesTextsFromTheNewMaster) {
  quests().initialize();
  quests().leveUp("1");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  quests().leveUp("2");
  quests().startQuest("2");
  quests().countDown();
  writeTable("quest_master", kMasterKeys, {"2,新鉱山,2500,85", "1,畑,1000,50", "4,森,10,1"});
  writeTable("quest/quest_1", kLevelKeys, {"1,10,3,100", "2,25,3,200"});
  writeTable("quest/quest_4", kLevelKeys, {"1,1,1,1"});
  // The new process has to load the saved progress before update merges the new master into it.
  // The counts of 29 and 2 below also show that the single tick above was saved.
  restart();
  quests().initialize();
  quests().update();
  ASSERT_EQ(quests().getQuestList().size(), 3u);
  // Business 2 first now, with its new name and price, its run still counting.
  EXPECT_EQ(entry(0).at("quest_name").asString(), "新鉱山");
  EXPECT_EQ(entry(0).at("autoquest_currency_id1").asString(), "2500");
  EXPECT_EQ(intOf(entry(0), "quest_lv"), 1);
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 29);
  EXPECT_EQ(intOf(entry(1), "auto"), 1);
  EXPECT_EQ(intOf(entry(1), "quest_now_second"), 2);
  EXPECT_EQ(intOf(entry(1), "quest_lv_max"), 2);
  EXPECT_EQ(intOf(entry(2), "quest_lv"), 0);
  // Business 3 is no longer in the master and is dropped with its progress, while business 4 joins
  // at level 0.
  EXPECT_EQ(entry(2).at("quest_id").asString(), "4");
}

TEST_F(QuestDataTest, UpdateWithAShorterLevelTableLeavesTheBusinessAtItsNewLastLevel) {
  quests().initialize();
  for (int i = 0; i < 3; ++i)
    quests().leveUp("1");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  writeTable("quest/quest_1", kLevelKeys, {"1,10,3,100", "2,25,4,200"});
  restart();
  quests().initialize();
  quests().update();
  EXPECT_EQ(intOf(entry(0), "quest_lv"), 2);
  // The run time comes from the new row of level 2, but the count already under way stays at 5.
  EXPECT_EQ(entry(0).at("quest_second"), engine::Value("4"));
  EXPECT_EQ(intOf(entry(0), "auto"), 1);
  // The run under way (5 ticks, from level 3) ends, then the business earns
  // its level's gold, and no level beyond the table is sold.
  EXPECT_EQ(payingTicks(5), std::vector<int>{});
  EXPECT_EQ(quests().countDown(), 25);
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 4);
  Bigint before = AppData::getInstance().getCoin();
  quests().leveUp("1");
  EXPECT_EQ(AppData::getInstance().getCoin(), before);
  EXPECT_EQ(intOf(entry(0), "quest_lv"), 2);
  // The refused purchase leaves the run alone: the count goes from 4 to 3. A successful one would
  // have made this tick pay.
  EXPECT_EQ(quests().countDown(), 0);
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 3);
}

TEST_F(QuestDataTest, ReInitializeStopsEveryBusiness) {
  quests().initialize();
  quests().leveUp("1");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  quests().reInitialize();
  EXPECT_EQ(intOf(entry(0), "quest_lv"), 0);
  EXPECT_EQ(intOf(entry(0), "auto"), 0);
  // A business still in operation with its count at 0 would pay on this very tick.
  EXPECT_EQ(quests().countDown(), 0);
  restart();
  quests().initialize();
  EXPECT_EQ(intOf(entry(0), "auto"), 0);
}

TEST_F(QuestDataTest, TickerRunsOneCountDownPerTickLengthAndRecordsIt) {
  quests().initialize();
  quests().leveUp("1");
  quests().setAutoQuest("1", ZtUseAutoTypeCoin);
  Bigint before = AppData::getInstance().getCoin();
  QuestTicker ticker;
  // Forty 0.1 s steps make four one-second ticks: the run of 3 pays at the
  // fourth.
  std::vector<int> tickSteps;
  double credited = 0;
  for (int step = 1; step <= 40; ++step) {
    // The clock moves before the ticker, so that the time the ticker records is the one compared
    // at the end.
    clock().advance(0.1);
    double gold = ticker.advance(0.1);
    credited += gold;
    if (gold > 0) tickSteps.push_back(step);
  }
  // Ten additions of 0.1 come out just below 1 in a double, so paying exactly at step 40 needs a
  // ticker that does not lose a tick to rounding.
  EXPECT_EQ(tickSteps, std::vector<int>{40});
  EXPECT_EQ(credited, 10);
  // The gold that advance returns is already in the balance; a caller that added it again would
  // pay twice.
  EXPECT_EQ(AppData::getInstance().getCoin(), before + 10);
  EXPECT_EQ(engine::UserDefault::getInstance().getInt("ZT_QUEST_LAST_UPDATE_TIME"),
            static_cast<int>(clock().nowSeconds()));
  EXPECT_EQ(intOf(entry(0), "quest_now_second"), 3);
}
