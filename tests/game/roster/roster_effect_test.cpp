// The effect factors the roster and the businesses apply, driven through real
// effect items.
#include "game/effects/EffectFixture.h"
#include "missions/MissionData.h"
#include "roster/CharaData.h"
#include "roster/QuestData.h"

namespace {

// One row of the parameterised test: the items to own, and what the businesses and the hero should
// then pay, cost and tick. Item values are percentages, so "150" is a factor of 1.5.
struct FactorCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> items;  // effect type, value
  // Only whole runs of 30 s count: 100 s hold three, so 3 × 10 = 30. At half the tick length six
  // fit, giving 60, not 66.7.
  double offline100s;                                      // offline income of 100 s
  // Gold factors multiply: 10 × 1.5 × 1.2 = 18 in the "BusinessGold" case, and three such payouts
  // make its 54 for 100 s.
  double autoPayout;                                       // one payout of the running business
  std::string forced;                                      // randomFinishQuest's "coin"
  int64_t levelPrice;                                      // the business's level 2
  int64_t heroPrice;                                       // hero 1's level 2
  double tickLength;
};

}  // namespace

class RosterEffectTest : public EffectTest, public ::testing::WithParamInterface<FactorCase> {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    writeTable("quest_master", "quest_id,quest_name,autoquest_currency_id1,autoquest_currency_id3",
               {"1,畑,0,0"});
    // Level 1 is free and pays 10; level 2 costs 3, chosen because 3 × 1.5 falls exactly between
    // two whole numbers. Rounding halves up would give 5 instead of the expected 4.
    writeTable("quest/quest_1", "quest_lv,get_currency_id1,quest_second,currency_id1",
               {"1,10,30,0", "2,20,30,3"});
    writeTable("chara_master",
               "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id",
               {"1,1,a,1,0,1,1", "1,2,b,2,3,1,1"});
  }
};

TEST_P(RosterEffectTest, FactorsApplyWithRoundingThroughWholeNumbers) {
  const FactorCase& c = GetParam();
  writeConfig();
  std::vector<std::string> configs;
  // The position in the list, counted from 1, names the level table and is also the id passed to
  // levelupItem below.
  for (size_t i = 0; i < c.items.size(); ++i) {
    configs.push_back(c.items[i].first);
    writeLevels("item/item_" + std::to_string(i + 1),
                {{.lv = 1, .value = c.items[i].second, .price = "0"}});
  }
  writeItems(configs);
  initializeStores();
  for (size_t i = 0; i < c.items.size(); ++i)
    ItemData::getInstance().levelupItem(std::to_string(i + 1));
  EffectData::getInstance().update(0);

  QuestData& quests = QuestData::getInstance();
  quests.initialize();
  // The first call buys the free level 1, so the payouts checked below start from 10; the second
  // call further down buys level 2.
  quests.leveUp("1");
  quests.setAutoQuest("1", ZtUseAutoTypeCoin);
  EXPECT_DOUBLE_EQ(quests.getQuestSpeed(), c.tickLength);
  EXPECT_DOUBLE_EQ(quests.backgroundQuestReword(100), c.offline100s);
  EXPECT_EQ(quests.randomFinishQuest().at("coin").asString(), c.forced);
  EXPECT_DOUBLE_EQ(quests.countDown(), c.autoPayout);

  // The balance is read only now, so that whatever the calls above did to the gold stays out of
  // the price difference.
  Bigint before = AppData::getInstance().getCoin();
  quests.leveUp("1");
  EXPECT_EQ(before - AppData::getInstance().getCoin(), Bigint(c.levelPrice));

  CharaData::getInstance().initialize();
  before = AppData::getInstance().getCoin();
  // An assertion that ends the case, since the price below means nothing unless the level-up took
  // place.
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);
  EXPECT_EQ(before - AppData::getInstance().getCoin(), Bigint(c.heroPrice));
}

// Prices of 3 under a factor of 1.5 are 4.5, which "%.0f" makes 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, RosterEffectTest,
    ::testing::Values(FactorCase{"Neutral", {}, 30, 10, "10", 3, 3, 1.0},
                      FactorCase{"FasterBusinesses", {{"10", "200"}}, 60, 10, "10", 3, 3, 0.5},
                      FactorCase{
                          "BusinessGold", {{"9", "150"}, {"15", "120"}}, 54, 18, "18", 3, 3, 1.0},
                      FactorCase{"Prices", {{"11", "150"}, {"5", "150"}}, 30, 10, "10", 4, 4, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RosterEffectTest, BusinessLevelsReachedGrantTheRunsAttackBonus) {
  // An item holding a bonus of 5 points for every second level of business 1.
  writeConfig({"50,chara_atk_levelup_quest_id1,info,0,1"});
  writeLevels("item/item_1", {{.lv = 1, .value = "105", .turn = 2, .price = "0"}});
  writeItems({"50"});
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  QuestData& quests = QuestData::getInstance();
  quests.initialize();
  quests.leveUp("1");
  // Level 1 does not complete a step of two levels, so the factor stays 1.0; level 2 completes the
  // first and gives 105 / 100 = 1.05.
  EXPECT_DOUBLE_EQ(AppData::getInstance().getPlusAttackPower(), 1.0);
  quests.leveUp("1");
  EXPECT_DOUBLE_EQ(AppData::getInstance().getPlusAttackPower(), 1.05);
  // The business bonus lasts one run.
  AppData::getInstance().reInitialize();
  EXPECT_DOUBLE_EQ(AppData::getInstance().getPlusAttackPower(), 1.0);
}
