// The game state store: first run, currencies, bonuses, best hero, and the
// rebuilds after a content update and at a reincarnation.
#include <filesystem>

#include "StateFixture.h"

namespace {

// Covers the values a store starts with when no save exists, and that the first start already
// writes them to disk.
TEST_F(StateTest, FirstRunBuildsTheDocumentFromTheTablesAndWritesIt) {
  start();
  EXPECT_EQ(text("coin"), "10000000000");
  EXPECT_EQ(text("crystal"), "0");
  EXPECT_EQ(text("gem"), "0");
  EXPECT_EQ(number("reincarnation_count"), 1);
  EXPECT_EQ(number("now_stage_main"), 1);
  EXPECT_EQ(number("max_stage_main"), 1);
  // No enemy has been fought yet; the key is first seen set after a battle.
  EXPECT_TRUE(app().getValue("now_stage_sub").isNull());
  // Settings keep the text form they have in the table, so the kind is String although the value
  // is a number.
  EXPECT_EQ(app().getValue("critical_attack_ratio").kind(), engine::Value::Type::String);
  EXPECT_EQ(text("attack_speed"), "1.5");
  // The 2 matches the highest stage_sub in the fixture's stage table, and 5 is added on top.
  EXPECT_EQ(app().getBgCount(), 2 + 5);
  ASSERT_EQ(stage().size(), 2u);
  const engine::ValueMap& first = stage()[0].asMap();
  EXPECT_EQ(engine::valueAt(first, "enemy_hp_max").asString(), "250");
  EXPECT_EQ(engine::valueAt(first, "attack_point").asString(), "0");
  EXPECT_EQ(engine::valueAt(first, "attack_count").asString(), "0");

  // The file on disk holds the same document, and a restart reads it back.
  auto onDisk = engine::Files::getInstance().readValueMap(savePath());
  ASSERT_EQ(onDisk.status, engine::ReadStatus::Ok);
  EXPECT_EQ(onDisk.map, app().getUserData());
  // No save() follows, so the balance read after the restart shows that addGem() writes the file
  // itself.
  app().addGem(7);
  restart();
  EXPECT_EQ(text("gem"), "7");
}

// One change of one balance. The strings hold balances as the save does, which allows more digits
// than a double or a 64-bit integer can keep.
struct CurrencyCase {
  const char* name;
  const char* key;
  bool spend;
  const char* balance;
  double amount;
  const char* expected;
};

class CurrencyTest : public StateTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyTest, RoundsThroughWholeNumbersAndSaves) {
  const CurrencyCase& c = GetParam();
  start();
  // Put the starting balance in place through the save, as a player's file has it.
  engine::ValueMap doc = app().getUserData();
  doc[c.key] = c.balance;
  ASSERT_TRUE(engine::Files::getInstance().writeValueMap(doc, savePath()));
  // The store in memory still has the old balance; only a restart makes it read the edited file.
  restart();

  std::string key = c.key;
  // Chooses the add or spend method of the currency named by the key, so one test body serves all
  // three.
  auto apply = [&](double amount) {
    if (key == "coin") c.spend ? app().useCoin(amount) : app().addCoin(amount);
    if (key == "crystal") c.spend ? app().useCrystal(amount) : app().addCrystal(amount);
    if (key == "gem") c.spend ? app().useGem(amount) : app().addGem(amount);
  };
  apply(c.amount);
  EXPECT_EQ(text(c.key), c.expected);
  restart();
  EXPECT_EQ(text(c.key), c.expected) << "the change reached the file";
}

// The amount is rounded to a whole number before it is applied: 299.6 becomes 300 and empties a
// balance of 300, and 99.5 becomes 100 and leaves 200. A negative balance counts as zero, so -50
// plus 20 gives 20. The last argument turns the case names into test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Currencies, CurrencyTest,
    ::testing::Values(
        CurrencyCase{"AddRoundsDown", "coin", false, "10", 2.4, "12"},
        CurrencyCase{"AddRoundsUp", "coin", false, "10", 2.6, "13"},
        CurrencyCase{"SpendMoreThanHeldEmpties", "gem", true, "300", 500, "0"},
        CurrencyCase{"SpendAll", "gem", true, "300", 300, "0"},
        CurrencyCase{"SpendRoundsUpToAll", "crystal", true, "300", 299.6, "0"},
        CurrencyCase{"SpendRounded", "crystal", true, "300", 99.5, "200"},
        CurrencyCase{"NegativeBalanceAddsFromZero", "crystal", false, "-50", 20, "20"},
        CurrencyCase{"NegativeBalanceSpendsToZero", "gem", true, "-50", 0, "0"},
        // Beyond 64 bits: exact as long as the amount is a whole double.
        CurrencyCase{"AddBeyond64Bits", "coin", false, "123456789012345678901234567890", 1e20,
                     "123456789112345678901234567890"},
        CurrencyCase{"SpendBeyond64Bits", "coin", true, "123456789012345678901234567890",
                     1099511627776.0, "123456789012345677801722940114"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateTest, AttackAndGoldMultipliersSumTheirPercentages) {
  start();
  EXPECT_DOUBLE_EQ(app().getPlusAttackPower(), 1.0);
  EXPECT_DOUBLE_EQ(app().getPlusCharaGetCurrencyId1(), 1.0);

  app().addUseAttackPower("chara_atk_use_item_id3", 150);
  EXPECT_DOUBLE_EQ(app().getPlusAttackPower(), 1.5);
  app().removeUseAttackPower("chara_atk_use_item_id3");
  EXPECT_DOUBLE_EQ(app().getPlusAttackPower(), 1.0);
  // A removed bonus leaves an integer in the document instead of taking the key out.
  EXPECT_EQ(app().getValue("chara_atk_use_item_id3").kind(), engine::Value::Type::Integer);

  // Level-ups add p - 100 points each, starting from "not set".
  app().addPlusAttackPower(105);
  app().addPlusAttackPower(105);
  app().addPlusAttackPowerStatic(120);
  // Two level-ups of 105 add 5 points each to a base of 100, which makes 110.
  EXPECT_DOUBLE_EQ(app().getValue("other_levelup_effect_attack").asDouble(), 110.0);
  EXPECT_EQ(app().getValue("other_levelup_effect_attack").kind(), engine::Value::Type::Double);
  // Bonuses are added, not multiplied: 10 points from the level-ups and 20 from the static one
  // give 1.3. The hero bonus of 150 below adds 50 more, for 1.8.
  EXPECT_DOUBLE_EQ(app().getPlusAttackPower(), 1.3);
  app().addUseAttackPower("chara_atk_use_chara_id2", 150);
  EXPECT_DOUBLE_EQ(app().getPlusAttackPower(), 1.8);

  app().addUseAttackPower("chara_getcurrencyid1_use_item_id1", 150);
  app().addUseAttackPower("chara_getcurrencyid1_use_item_id2", 120);
  app().addUseAttackPower("chara_getcurrencyid1_use_item_id4", 0);
  // 50 and 20 points make 1.7. The entry of 0 counts as no bonus; taken as 0 - 100 it would cancel
  // the others.
  EXPECT_DOUBLE_EQ(app().getPlusCharaGetCurrencyId1(), 1.7);
  // Gold keys never count for attack, nor attack keys for gold.
  EXPECT_DOUBLE_EQ(app().getPlusAttackPower(), 1.8);
}

// The hero id decides first and the level only between equal ids, so hero 3 at level 10 replaces
// hero 2 at level 40.
TEST_F(StateTest, BestHeroRecordKeepsTheHighestHeroAndLevel) {
  struct Case {
    const char* before[2];
    const char* offered[2];
    const char* after[2];
  };
  const Case cases[] = {
      {{"3", "12"}, {"3", "10"}, {"3", "12"}},  // a lower level of the same hero
      {{"2", "40"}, {"3", "10"}, {"3", "10"}},  // a later hero, whatever its level
      {{"3", "10"}, {"2", "99"}, {"3", "10"}},  // an earlier hero
      {{"3", "10"}, {"3", "10"}, {"3", "10"}},  // the same
  };
  start();
  for (const Case& c : cases) {
    // This sets the starting record and works only on a fresh one. After the first case, hero 2
    // would be refused because hero 3 is still recorded.
    app().updateArenaCharaData(c.before[0], c.before[1]);
    app().updateArenaCharaData(c.offered[0], c.offered[1]);
    EXPECT_EQ(text("max_chara_id"), c.after[0]);
    EXPECT_EQ(text("max_chara_level"), c.after[1]);
    restart();
    EXPECT_EQ(text("max_chara_level"), c.after[1]) << "saved";
    // Each case starts from a fresh record.
    std::filesystem::remove(savePath());
    // Removing the file is not enough, as the store still holds the record in memory.
    restart();
  }
}

TEST_F(StateTest, ArenaHeroIsTheBestHeroOfTheRoster) {
  start();
  EXPECT_EQ(app().getArenaCharaData()["chara_atk"].asString(), "100");
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);  // hero 1 to level 2, its maximum
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);  // buys hero 2
  // 1000 is the attack of hero 2 at level 1. The purchase updated the record by itself; the test
  // has not called updateArenaCharaData() yet.
  EXPECT_EQ(app().getArenaCharaData()["chara_atk"].asString(), "1000");
  EXPECT_EQ(text("max_chara_id"), "2");
  // A record the roster lacks (a level removed by an update) gives no hero.
  app().updateArenaCharaData("2", "7");
  // The roster has hero 2 at level 1 only, so the lookup of level 7 finds no row and the result is
  // an empty map.
  EXPECT_TRUE(app().getArenaCharaData().empty());
}

TEST_F(StateTest, ContentUpdateRefreshesSettingsAndKeepsTheRun) {
  start();
  // The battle gives the run something to lose: damage on the first enemy and a current stage_sub
  // of 1.
  app().battle(false, ztBattleModeNormal);  // 100 damage on the first enemy
  app().addCoin(5);
  app().addGem(3);
  app().addPlusAttackPower(150);
  app().addPlusAttackPowerStatic(130);
  app().addUseAttackPower("chara_atk_use_item_id1", 140);
  app().updateArenaCharaData("2", "1");

  writeConfig("5", "200", "0.8");
  // The new row 1,9 raises the background count to 9 + 5 and would also add a third enemy to stage
  // 1 if the run were rebuilt.
  writeStages({"1,1,250,100,2,1,11,1,1", "1,2,300,200,4,2,12,1,1", "1,9,1,1,1,1,1,1,1",
               "2,1,1000,500,8,3,21,2,2"});
  restartOnSameFiles();
  // Loading the save alone does not bring in the new tables; update() does the merge.
  app().initialize();
  app().update();

  EXPECT_EQ(text("critical_ratio"), "5");
  EXPECT_EQ(text("attack_speed"), "0.8");
  EXPECT_EQ(app().getBgCount(), 9 + 5);
  EXPECT_EQ(text("coin"), "10000000005");
  EXPECT_EQ(text("gem"), "3");
  EXPECT_EQ(number("now_stage_sub"), 1);
  EXPECT_EQ(text("max_chara_id"), "2");
  // The run's enemies stay as they were, damage included.
  ASSERT_EQ(stage().size(), 2u);
  EXPECT_EQ(engine::valueAt(stage()[0].asMap(), "attack_point").asString(), "100");
  EXPECT_DOUBLE_EQ(app().getValue("other_levelup_effect_attack_static").asDouble(), 130.0);
  // The static bonus outlives the update, while the plain one goes back to 0 and the use bonus
  // loses its key altogether.
  EXPECT_EQ(app().getValue("other_levelup_effect_attack").asInt(), 0);
  EXPECT_TRUE(app().getValue("chara_atk_use_item_id1").isNull());
  restart();
  EXPECT_EQ(text("attack_speed"), "0.8") << "the merge reached the file";
}

TEST_F(StateTest, ReincarnationStartsANewRunKeepingWhatLasts) {
  start();
  app().addCrystal(40);
  app().addPlusAttackPower(150);
  app().addPlusAttackPowerStatic(130);
  app().addUseAttackPower("chara_getcurrencyid1_use_item_id1", 140);
  // Moves on to stage 2, so that the current stage and the highest stage differ after the
  // reincarnation below.
  app().setNextStageData();
  app().updateArenaCharaData("2", "1");
  ASSERT_EQ(number("max_stage_main"), 2);

  app().reInitialize();
  EXPECT_EQ(number("reincarnation_count"), 2);
  EXPECT_EQ(number("now_stage_main"), 1);
  EXPECT_EQ(number("max_stage_main"), 2);
  EXPECT_EQ(text("crystal"), "40");
  EXPECT_EQ(text("max_chara_id"), "2");
  // Two enemies show that stage 1 was built again, since stage 2 has only one.
  ASSERT_EQ(stage().size(), 2u);
  EXPECT_DOUBLE_EQ(app().getValue("other_levelup_effect_attack_static").asDouble(), 130.0);
  EXPECT_EQ(app().getValue("other_levelup_effect_attack").asInt(), 0);
  EXPECT_DOUBLE_EQ(app().getPlusCharaGetCurrencyId1(), 1.0);
  // Mission 5 counts reincarnations, and reInitialize() itself adds the one.
  EXPECT_DOUBLE_EQ(missionCount("5"), 1.0);
  restart();
  EXPECT_EQ(number("reincarnation_count"), 2);
}

TEST_F(StateTest, ConfigurationWithoutRowsFallsBackToNeutralSettings) {
  // Only the row for the critical ratio is left. The critical attack then falls back to 100 and
  // the speed to 1, values that change nothing.
  writeTable("config", "config_id,config_no", {"1,40"});
  start();
  EXPECT_EQ(text("critical_ratio"), "40");
  EXPECT_EQ(text("critical_attack_ratio"), "100");
  EXPECT_EQ(text("attack_speed"), "1");
  EXPECT_TRUE(logContains("critical_attack_ratio"));

  // A later update with the table still short keeps what the save had.
  engine::ValueMap doc = app().getUserData();
  // The save gets a speed other than the fallback of 1. If update() used the fallback here, the
  // final check would read 1.
  doc["attack_speed"] = "2";
  ASSERT_TRUE(engine::Files::getInstance().writeValueMap(doc, savePath()));
  restart();
  app().update();
  EXPECT_EQ(text("attack_speed"), "2");
}

TEST_F(StateTest, ReincarnationCrystalsFollowTheStageTable) {
  writeTable("reste_get_currencyid1", "STAGE,currency_id_2", {"1,10", "2,25.5"});
  start();
  EXPECT_DOUBLE_EQ(app().getReincarnation(false), 10.0);
  // Passing true doubles the payment for the current stage, from 10 to 20.
  EXPECT_DOUBLE_EQ(app().getReincarnation(true), 20.0);
  app().setNextStageData();
  // Stage 2 pays 25.5, so fractions in the table are kept.
  EXPECT_DOUBLE_EQ(app().getReincarnation(false), 25.5);
}

TEST_F(StateTest, ReincarnationPaysNothingForAStageTheTableLacks) {
  writeTable("reste_get_currencyid1", "STAGE,currency_id_2", {"2,25"});
  start();
  // The run is at stage 1 and the table starts at 2. The nearest row is not used instead, and
  // doubling leaves the amount at 0.
  EXPECT_EQ(app().getReincarnation(true), 0.0);
}

}  // namespace
