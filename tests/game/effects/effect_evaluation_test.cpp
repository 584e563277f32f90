/*
 * Checks how the item store alone turns its bought items into a factor for each effect type. A
 * table of cases writes one level per item, buys the items in order, moves to a stage and compares
 * the results. Two further tests cover levels missing from a table and the use of random draws.
 * Purchases must follow the initialization of the stores, and the stage is set last because ranges
 * are judged at evaluation.
 */
#include <cmath>

#include "EffectFixture.h"
#include "engine/core/Random.h"

namespace {

// One item to buy: its configuration cell and its single level row. Its position in the case gives
// its id.
struct Acting {
  std::string config;
  Lv level;
};

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// One case can expect several types, which shows both what an entry feeds and what it leaves
// alone.
struct EvaluationCase {
  const char* name;
  std::vector<Acting> items;
  int stage;
  std::vector<std::pair<ZtItemConfigType, double>> expected;
};

}  // namespace

class EffectEvaluationTest : public EffectTest,
                             public ::testing::WithParamInterface<EvaluationCase> {};

TEST_P(EffectEvaluationTest, CombinesTheActingItems) {
  const EvaluationCase& c = GetParam();
  writeConfig();
  std::vector<std::string> configs;
  for (size_t i = 0; i < c.items.size(); ++i) {
    configs.push_back(c.items[i].config);
    // Each item gets exactly one level row, at level 1, to match the single purchase below.
    writeLevels("item/item_" + std::to_string(i + 1), {c.items[i].level});
  }
  writeItems(configs);
  initializeStores();
  for (size_t i = 0; i < c.items.size(); ++i)
    ItemData::getInstance().levelupItem(std::to_string(i + 1));
  goToStage(c.stage);
  for (auto [type, expected] : c.expected)
    EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(type), expected) << "type " << type;
}

// Values multiply as percentages: 150 and 120 give 1.8. Interval types take the reciprocal of the
// product, so 200 for quest time with 200 for all time gives 1 / 4 = 0.25, while game time sees
// only the second and gives 0.5. A value of 0 counts as neutral, except for the effect attack,
// where it gives 0. That type also ignores the turn threshold: 300 with a turn of 5 still gives 3,
// while plain attack with a turn of 3 stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectEvaluationTest,
    ::testing::Values(
        EvaluationCase{"NothingActs", {}, 1, {{ZtIcCharaAtK, 1.0}, {ZtIcQuestTime, 1.0}}},
        EvaluationCase{"Neutral", {{"1", {.lv = 1, .value = "100"}}}, 1, {{ZtIcCharaAtK, 1.0}}},
        EvaluationCase{"Product",
                       {{"1", {.lv = 1, .value = "150"}}, {"1", {.lv = 1, .value = "120"}}},
                       1,
                       {{ZtIcCharaAtK, 1.8}, {ZtIcCharaCritical, 1.0}}},
        EvaluationCase{"AllTimeFeedsIntervals",
                       {{"14", {.lv = 1, .value = "200"}}},
                       1,
                       {{ZtIcGameTime, 0.5},
                        {ZtIcCharaAtkSpeed, 0.5},
                        {ZtIcQuestTime, 0.5},
                        {ZtIcCharaAtK, 1.0}}},
        EvaluationCase{"AllGoldFeedsGold",
                       {{"13", {.lv = 1, .value = "120"}}},
                       1,
                       {{ZtIcGameGetCurrencyId1, 1.2},
                        {ZtIcCharaGetCurrencyId1, 1.2},
                        {ZtIcQuestGetCurrencyId1, 1.2},
                        {ZtIcCharaGetCurrencyId2, 1.0}}},
        EvaluationCase{"InvertedProductOfTwo",
                       {{"10", {.lv = 1, .value = "200"}}, {"14", {.lv = 1, .value = "200"}}},
                       1,
                       {{ZtIcQuestTime, 0.25}, {ZtIcGameTime, 0.5}}},
        EvaluationCase{"ZeroIsNeutralButForTheEffectAttack",
                       {{"5", {.lv = 1, .value = "0"}}, {"16", {.lv = 1, .value = "0"}}},
                       1,
                       {{ZtIcCharaGet, 1.0}, {ZtIcCharaAtK2, 0.0}}},
        EvaluationCase{"EffectAttackWithoutEntriesIsNeutral", {}, 1, {{ZtIcCharaAtK2, 1.0}}},
        EvaluationCase{"UnlistedTypes",
                       {{"34", {.lv = 1, .value = "300"}}},
                       1,
                       {{static_cast<ZtItemConfigType>(99), 1.0}}},
        EvaluationCase{"StageRangeInside",
                       {{"1", {.lv = 1, .value = "200", .stageStart = 5, .stageEnd = 10}}},
                       5,
                       {{ZtIcCharaAtK, 2.0}}},
        EvaluationCase{"StageRangeLastStage",
                       {{"1", {.lv = 1, .value = "200", .stageStart = 5, .stageEnd = 10}}},
                       10,
                       {{ZtIcCharaAtK, 2.0}}},
        EvaluationCase{"StageRangeBefore",
                       {{"1", {.lv = 1, .value = "200", .stageStart = 5, .stageEnd = 10}}},
                       4,
                       {{ZtIcCharaAtK, 1.0}}},
        EvaluationCase{"StageRangeAfter",
                       {{"1", {.lv = 1, .value = "200", .stageStart = 5, .stageEnd = 10}}},
                       11,
                       {{ZtIcCharaAtK, 1.0}}},
        EvaluationCase{"StartOnlyNeverActs",
                       {{"1", {.lv = 1, .value = "200", .stageStart = 5}}},
                       7,
                       {{ZtIcCharaAtK, 1.0}}},
        EvaluationCase{"ThresholdNotReached",
                       {{"1", {.lv = 1, .value = "200", .turn = 3}}},
                       1,
                       {{ZtIcCharaAtK, 1.0}}},
        EvaluationCase{"ThresholdOneIsNoCondition",
                       {{"1", {.lv = 1, .value = "200", .turn = 1}}},
                       1,
                       {{ZtIcCharaAtK, 2.0}}},
        EvaluationCase{"EffectAttackIgnoresThreshold",
                       {{"16", {.lv = 1, .value = "300", .turn = 5}}},
                       1,
                       {{ZtIcCharaAtK2, 3.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTest, ALevelTheTableLacksIsNeutral) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .value = "200"}});
  writeItems({"1", "16"});  // item 2 has no level table at all
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("1");  // level 2 does not exist
  ItemData::getInstance().levelupItem("2");
  // The purchase beyond the last level leaves the factor of level 1 in place.
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK), 2.0);
  // A bought effect attack without a level row gives 0, not the 1 that the type answers when no
  // item carries it.
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK2), 0.0);
}

TEST_F(EffectTest, AChanceDrawsAtEveryEvaluationAndCertaintiesDrawNothing) {
  writeConfig();
  // Each item has a type of its own, so each chance can be read apart from the others.
  writeLevels("item/item_1", {{.lv = 1, .value = "200", .probability = 50}});
  writeLevels("item/item_2", {{.lv = 1, .value = "300", .probability = 0}});
  writeLevels("item/item_3", {{.lv = 1, .value = "500", .probability = 100}});
  writeItems({"1", "3", "4"});
  initializeStores();
  for (const char* id : {"1", "2", "3"})
    ItemData::getInstance().levelupItem(id);

  int acted = 0;
  for (int i = 0; i < 400; ++i)
    acted += ItemData::getInstance().getEffect(ZtIcCharaAtK) == 2.0 ? 1 : 0;
  // At 50 % about 200 of 400 evaluations act, with a standard deviation of 10. The bounds lie six
  // deviations away on either side, so chance alone hardly ever fails the test.
  EXPECT_GT(acted, 140);
  EXPECT_LT(acted, 260);

  // Chances of 0 and 100 act without consuming a draw.
  engine::Random::seed(7);
  // The first number after seed 7 serves as the mark. Seeding again and evaluating the two certain
  // entries must leave that same number next in line; one hidden draw would move the sequence on.
  uint32_t first = engine::Random::next32();
  engine::Random::seed(7);
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaCritical), 3.0);
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaCriticalAtk), 5.0);
  EXPECT_EQ(engine::Random::next32(), first);
}
