/*
 * Checks how the factors of the five effect stores are combined and how an entry in one store
 * changes an entry in another. Tables are written first, then the stores are initialized, then
 * entries are bought or chosen, because the effects depend on that state. EffectData holds the
 * combined factors and refreshes them in update(), while the stores' own getEffect() shows one
 * store's share. Bonuses that cross stores pass through the target's row or the user data, and
 * some tests restart on the same files to prove that they were saved.
 */
#include "EffectFixture.h"
#include "effects/OtherEffectData.h"
#include "engine/core/Files.h"
#include "engine/event/MainThreadQueue.h"
#include "roster/CharaData.h"

// Adds a builder that turns short lists of configuration and value into tables and acting entries.
// Tests that need steps, stage ranges or resting entries write their tables themselves.
class AggregationTest : public EffectTest {
 protected:
  // One entry per store and type: items, shop entries, companions of
  // attribute 1 (chosen), formations (chosen) and pets (chosen), each at
  // level 1 with the given value.
  struct Stores {
    // Each pair is a configuration cell and a value, so {"10", "200"} is configuration 10 at 200
    // %. The position in the list gives the id, except for companions, where it gives the
    // attribute.
    std::vector<std::pair<std::string, std::string>> items = {}, magic = {}, monsters = {},
                                                     parties = {}, pets = {};
  };
  // Runs in three steps: write all the tables, initialize the stores from them, then buy and
  // choose. An empty list still writes the master table of items, shop, formations and pets, with
  // no rows.
  void build(const Stores& s, const std::vector<std::string>& extraConfig = {}) {
    writeConfig(extraConfig);
    std::vector<std::string> rows;
    for (size_t i = 0; i < s.items.size(); ++i) {
      rows.push_back(s.items[i].first);
      writeLevels("item/item_" + std::to_string(i + 1), {{.lv = 1, .value = s.items[i].second}});
    }
    writeItems(rows);
    rows.clear();
    for (size_t i = 0; i < s.magic.size(); ++i) {
      rows.push_back(std::to_string(i + 1) + ",shop," + s.magic[i].first);
      writeLevels("magic/magic_" + std::to_string(i + 1), {{.lv = 1, .value = s.magic[i].second}});
    }
    writeShop(rows);
    rows.clear();
    for (size_t i = 0; i < s.monsters.size(); ++i) {
      // Every companion has id 1 but an attribute of its own, so several can be chosen side by
      // side. The fourth in the list is companion 1 of attribute 4, with its levels in
      // "summons/summons4_1".
      int attribute = static_cast<int>(i) + 1;
      writeMonsters(attribute, {s.monsters[i].first});
      writeLevels("summons/summons" + std::to_string(attribute) + "_1",
                  {{.lv = 1, .value = s.monsters[i].second}});
    }
    for (size_t i = 0; i < s.parties.size(); ++i) {
      // The five trailing cells fill the five summons columns. For configuration 10 the first row
      // is "1,p,10,1,1,1,1,1".
      rows.push_back(std::to_string(i + 1) + ",p," + s.parties[i].first + ",1,1,1,1,1");
      writeLevels("party/party_" + std::to_string(i + 1),
                  {{.lv = 1, .value = s.parties[i].second}});
    }
    writeParties(rows);
    rows.clear();
    for (size_t i = 0; i < s.pets.size(); ++i) {
      rows.push_back(std::to_string(i + 1) + ",pet," + s.pets[i].first + ",i,s,1,10");
      writeLevels("gacha/gacha_" + std::to_string(i + 1), {{.lv = 1, .value = s.pets[i].second}});
    }
    writePets(rows);
    initializeStores();
    for (size_t i = 0; i < s.items.size(); ++i)
      ItemData::getInstance().levelupItem(std::to_string(i + 1));
    for (size_t i = 0; i < s.magic.size(); ++i)
      MagicData::getInstance().levelupItem(std::to_string(i + 1));
    for (size_t i = 0; i < s.monsters.size(); ++i) {
      // A level-up makes the companion owned, yet it rests until it is chosen, and a resting one
      // adds nothing to the factors. Both calls are needed.
      MonsterData::getInstance().levelupMonster(static_cast<int>(i) + 1, "1");
      MonsterData::getInstance().chageMonster(static_cast<ZtMonsterAttributeType>(i + 1), "1");
    }
    // Formations are put to use by the choice alone; there is no level-up here as there is for
    // companions and pets.
    for (size_t i = 0; i < s.parties.size(); ++i)
      PartyData::getInstance().chageParty(std::to_string(i + 1));
    for (size_t i = 0; i < s.pets.size(); ++i) {
      GachaData::getInstance().levelupGacha(std::to_string(i + 1));
      GachaData::getInstance().chageGacha(std::to_string(i + 1));
    }
  }
  EffectData& effects() { return EffectData::getInstance(); }
};

TEST_F(AggregationTest, WithoutActingEntriesEveryFactorIsNeutral) {
  build({});
  effects().update(1.0f);
  // Type 99 has no configuration row and still answers 1. Type 16 is neutral as well while no item
  // carries it.
  for (int type : {1, 2, 3, 5, 6, 10, 14, 16, 34, 35, 99})
    EXPECT_DOUBLE_EQ(effects().getEffect(static_cast<ZtItemConfigType>(type)), 1.0) << type;
}

TEST_F(AggregationTest, StoresMultiplyAndIntervalsInvert) {
  struct Case {
    const char* name;
    Stores stores;
    ZtItemConfigType type;
    double expected;
  };
  // Values are percentages, and interval types take the reciprocal. A shop entry of all time at
  // 200 and a pet of attack speed at 400 give 1 / (2 * 4) = 0.125. With 200, -100 and 400 the
  // interval is 1 / (2 * -1 * 4) = -0.125. For the plain type 3 the -100 drops out and 1.5
  // remains.
  const Case cases[] = {
      {"item and companion",
       {.items = {{"1", "150"}}, .monsters = {{"1", "120"}}},
       ZtIcCharaAtK,
       1.8},
      {"two companions",
       {.monsters = {{"1", "110"}, {"3", "100"}, {"5", "100"}, {"1", "120"}}},
       ZtIcCharaAtK,
       1.32},
      {"time item", {.items = {{"10", "200"}}}, ZtIcQuestTime, 0.5},
      {"time item and formation",
       {.items = {{"10", "200"}}, .parties = {{"10", "200"}}},
       ZtIcQuestTime,
       0.25},
      {"all time in the shop and a pet",
       {.magic = {{"14", "200"}}, .pets = {{"2", "400"}}},
       ZtIcCharaAtkSpeed,
       0.125},
      // A store answering 0 or less is left out of the product.
      {"negative store left out",
       {.items = {{"3", "150"}}, .magic = {{"3", "-100"}}},
       ZtIcCharaCritical,
       1.5},
      // For intervals with several acting stores, the answers that change
      // anything multiply, negative ones included.
      {"negative interval store kept",
       {.items = {{"10", "200"}}, .magic = {{"10", "-100"}}, .monsters = {{"10", "400"}}},
       ZtIcQuestTime,
       -0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh fixture, or the purchases of the case before would join the product.
    // Tearing down first keeps the calls paired, since the framework has already set up once and
    // tears down once more at the end.
    TearDown();
    SetUp();
    build(c.stores);
    // calcEffect works the factor out on the spot, so it is right before any update. getEffect
    // below reads the stored factor and needs the update first.
    EXPECT_DOUBLE_EQ(effects().calcEffect(c.type), c.expected);
    effects().update(1.0f);
    EXPECT_DOUBLE_EQ(effects().getEffect(c.type), c.expected);
  }
}

TEST_F(AggregationTest, OnlyItemsCarryTheEffectAttack) {
  // The companion's 300 and the pet's 200 would give 6 if they counted. The item's 0 is kept as a
  // real 0 for this type, where other types would treat it as neutral.
  build({.items = {{"16", "0"}}, .monsters = {{"16", "300"}}, .pets = {{"16", "200"}}});
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaAtK2), 0.0);
  EXPECT_DOUBLE_EQ(effects().getCharaAtK2(), 0.0);
}

TEST_F(AggregationTest, ValuesChangeOnlyAtARecomputation) {
  build({.items = {{"1", "150"}}});
  // The item is already bought, but the stored factor stays at 1 until update() recomputes it.
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaAtK), 1.0);
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaAtK), 1.5);
  EXPECT_DOUBLE_EQ(effects().getCharaAtK(), 1.5);
}

TEST_F(AggregationTest, ABoosterRaisesItsTargetsEffect) {
  // Item 2's configuration 40 boosts item 1.
  build({.items = {{"1", "150"}, {"40", "200"}}}, {"40,item_id1,info,0,1"});
  // The booster's 200 is stored on the row of item 1, its target, which the id "item_id1" names.
  // Item 1 then gives 1.5 * 2 = 3.
  EXPECT_DOUBLE_EQ(
      engine::valueAt(ItemData::getInstance().getItem("1"), "other_item_value").asDouble(), 200.0);
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK), 3.0);
}

TEST_F(AggregationTest, LevelReachedBonusesGrantAtMultiplesOfTheStep) {
  // Holder item 1 grants 5 points whenever shop entry 1 reaches a tenth level;
  // holder item 2 with step 0 never grants.
  writeConfig(
      {"41,chara_atk_levelup_magic_id1,info,0,1", "42,chara_atk_levelup_magic_id1,info,0,1"});
  // The value 105 means 5 points above 100, and the turn cell 10 is the step between grants.
  writeLevels("item/item_1", {{.lv = 1, .value = "105", .turn = 10}});
  writeLevels("item/item_2", {{.lv = 1, .value = "150", .turn = 0}});
  writeItems({"41", "42"});
  std::vector<Lv> levels;
  for (int lv = 1; lv <= 21; ++lv)
    levels.push_back({.lv = lv, .currencyId = 0});
  writeLevels("magic/magic_1", levels);
  writeShop({"1,shop,3"});
  initializeStores();
  // Both holders are bought before the shop entry gains its first level, so they are in place for
  // all 21 levels.
  ItemData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("2");
  std::vector<int> grantedAt;
  for (int lv = 1; lv <= 21; ++lv) {
    // Comparing the power around each single purchase shows at which level a grant fell, not just
    // how many there were.
    double before = AppData::getInstance().getPlusAttackPower();
    MagicData::getInstance().levelupItem("1");
    if (AppData::getInstance().getPlusAttackPower() != before) grantedAt.push_back(lv);
  }
  EXPECT_EQ(grantedAt, (std::vector<int>{10, 20}));
  // Grants add up: 1 + 0.05 + 0.05 = 1.1, where multiplying would give 1.1025. Holder item 2 would
  // have added 0.5 a time, so its step of 0 is covered too.
  EXPECT_DOUBLE_EQ(AppData::getInstance().getPlusAttackPower(), 1.1);
  // Earned for good: the bonus is in the save file before any battle writes it.
  restartOnSameFiles();
  AppData::getInstance().initialize();
  EXPECT_DOUBLE_EQ(AppData::getInstance().getPlusAttackPower(), 1.1);
}

TEST_F(AggregationTest, AUseBonusFollowsItsTarget) {
  // Item 2 (configuration 43) gives 150 % attack while item 1 is bought.
  writeConfig({"43,chara_atk_use_item_id1,info,0,1"});
  writeLevels("item/item_1", {{.lv = 1}});
  writeLevels("item/item_2", {{.lv = 1, .value = "150"}});
  writeItems({"3", "43"});
  initializeStores();
  // The holder is bought before its target, so the first update must find the condition unmet. The
  // user data then holds 0, and the factor leaves that 0 out instead of turning into 0.
  ItemData::getInstance().levelupItem("2");
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(
      engine::valueAt(AppData::getInstance().getUserData(), "chara_atk_use_item_id1").asDouble(),
      0.0);
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaAtK), 1.0);
  ItemData::getInstance().levelupItem("1");
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaAtK), 1.5);
}

TEST_F(AggregationTest, AHeroUseBonusHoldsWhileThatHeroFights) {
  writeConfig({"44,chara_getcurrencyid1_use_chara_id1,info,0,1",
               "45,chara_getcurrencyid1_use_chara_id2,info,0,1"});
  writeTable("chara_master",
             "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id",
             {"1,1,a,10,10,i,s", "2,1,b,10,10,i,s"});
  writeLevels("item/item_1", {{.lv = 1, .value = "120"}});
  writeLevels("item/item_2", {{.lv = 1, .value = "300"}});
  writeItems({"44", "45"});
  initializeStores();
  // The heroes are set up after the stores and before update(), because both bonuses depend on
  // which hero is fighting.
  CharaData::getInstance().initialize();
  ItemData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("2");
  effects().update(1.0f);
  // Hero 1 fights after this start, so only item 1's 120 counts. With item 2's 300 as well the
  // factor would be 3.6.
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaGetCurrencyId1), 1.2);
}

TEST_F(AggregationTest, TheReincarnationKeepMultipliesItsTargetUntilTheNextReset) {
  writeConfig({"46,riset_with_item_id1,info,0,1"});
  writeLevels("item/item_1", {{.lv = 1, .value = "150"}});
  // The stage range belongs to the kept bonus: it doubles item 1 on stages 1 to 3 only.
  writeLevels("item/item_2", {{.lv = 1, .value = "200", .stageStart = 1, .stageEnd = 3}});
  writeItems({"1", "46"});
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("2");
  // Copies the keeping item's row onto its target, item 1. The kept row carries configuration 46
  // and multiplies the target's own value: 1.5 * 2 = 3.
  OtherEffectData::getInstance().updateStrengthReincarnation();
  engine::ValueMap kept =
      engine::valueAt(ItemData::getInstance().getItem("1"), "riset_other_item_value").asMap();
  EXPECT_EQ(engine::valueAt(kept, "item_config_no").asInt(), 46);
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK), 3.0);
  goToStage(4);  // outside the kept stage range
  // The kept row is still there, but stage 4 lies past its end at 3, so item 1 is back to its own
  // 1.5.
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK), 1.5);
  ItemData::getInstance().reInitialize();
  goToStage(1);
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK), 1.5);
}

TEST_F(AggregationTest, TheRosaryAnnouncesEachNewDrawOnce) {
  writeConfig();
  // Six plain items fill ids 1 to 6, so that the entry with the changing configuration "1+2" gets
  // id 7, the one bought below.
  std::vector<std::string> configs(7, "5");
  configs[6] = "1+2";
  for (int i = 1; i <= 7; ++i)
    writeLevels("item/item_" + std::to_string(i), {{.lv = 1, .turn = 1}});
  writeItems(configs);
  initializeStores();
  ItemData::getInstance().levelupItem("7");
  auto& headers = listen("ZT_EVENT_CHARA_SCENE_HEADER");
  std::vector<std::string> expected;
  // Starts empty and so differs from any draw, which makes the first round expect an announcement.
  std::string last;
  for (int round = 0; round < 12; ++round) {
    // Read before update(), this is the draw the update is about to announce. A round that repeats
    // the last draw expects no text.
    std::string no =
        engine::valueAt(ItemData::getInstance().getItem("7"), "item_config_no").asString();
    effects().update(1.0f);
    effects().update(1.0f);
    if (no != last)
      expected.push_back(no == "1" ? "慈愛の数珠が発動!攻撃力がアップ!"
                                   : "慈愛の数珠が発動!攻撃速度がアップ!");
    last = no;
    EXPECT_TRUE(headers.empty()) << "announced through the main-thread queue only";
    // The texts wait in the queue until it is drained. Two updates ran before this, so a repeated
    // announcement would show up here as a second text.
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(headers, expected);
    // Two kills: the second fires the turn and re-draws the effect.
    EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
    EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
    // Emptied for the next round, so each comparison covers one round. The reference from listen()
    // stays valid, since only the contents go.
    headers.clear();
    expected.clear();
  }
}

// Shop entry 1 (attack 120) and companion 1 of attribute 1 (owned, resting)
// hold or receive the cross-store configurations 50 ... 54.
class CrossStoreTest : public AggregationTest {
 protected:
  void SetUp() override {
    AggregationTest::SetUp();
    // The ids name the target: "quest_id3" is business 3, "summons_id2_1" is companion 1 of
    // attribute 2, and "magic_id1" is shop entry 1.
    writeConfig({"50,chara_atk_levelup_quest_id3,info,0,1",
                 "51,chara_atk_levelup_summons_id2_1,info,0,1",
                 "52,chara_atk_use_magic_id1,info,0,1", "53,riset_with_magic_id1,info,0,1",
                 "54,magic_id1,info,0,1"});
  }
  // Leaves companion 1 of attribute 1 owned but resting, and item 1 and the shop entry not bought.
  // Each test then takes the missing steps itself, to show which of them switches the effect on.
  void start(const std::string& itemConfig, const std::string& companionConfig) {
    writeItems({itemConfig});
    writeLevels("item/item_1", {{.lv = 1, .value = "110", .turn = 1}});
    writeShop({"1,shop,1"});
    writeLevels("magic/magic_1", {{.lv = 1, .value = "120"}});
    writeMonsters(1, {companionConfig});
    writeLevels("summons/summons1_1", {{.lv = 1, .value = "150", .turn = 10}});
    writeMonsters(2, {"3"});
    writeLevels("summons/summons2_1", {{.lv = 1}});
    initializeStores();
    MonsterData::getInstance().levelupMonster(1, "1");
  }
  static double userValue(const char* key) {
    return engine::valueAt(AppData::getInstance().getUserData(), key).asDouble();
  }
};

TEST_F(CrossStoreTest, LevelReachedBonusesKeepBusinessesApartFromTheOtherStores) {
  start("51", "50");
  // A resting companion holds the business bonus: no flag condition.
  OtherEffectData::getInstance().updateCharaAtkLevelup("quest_id", "3", 20);
  // Level 20 is a multiple of the companion's step of 10, so its 150 is recorded.
  EXPECT_DOUBLE_EQ(userValue("other_levelup_effect_attack"), 150.0);
  // A companion of attribute 2 reaching level 1 pays item 1's lasting bonus.
  ItemData::getInstance().levelupItem("1");
  MonsterData::getInstance().levelupMonster(2, "1");
  // Item 1 has a step of 1, so level 1 already pays its 110. It goes to the lasting key, and the
  // business bonus beside it keeps its 150.
  EXPECT_DOUBLE_EQ(userValue("other_levelup_effect_attack_static"), 110.0);
  EXPECT_DOUBLE_EQ(userValue("other_levelup_effect_attack"), 150.0);
}

TEST_F(CrossStoreTest, AUseBonusHeldByACompanionActsWhileItIsChosen) {
  start("3", "52");
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(userValue("chara_atk_use_magic_id1"), 0.0);  // the shop entry is not bought
  MagicData::getInstance().levelupItem("1");
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(userValue("chara_atk_use_magic_id1"), 0.0);  // its holder rests
  MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "1");
  effects().update(1.0f);
  EXPECT_DOUBLE_EQ(userValue("chara_atk_use_magic_id1"), 150.0);
  // The shop entry's own 120 and the companion's 150 multiply to 1.8. Target bought and holder
  // chosen are both required.
  EXPECT_DOUBLE_EQ(effects().getEffect(ZtIcCharaAtK), 1.2 * 1.5);
}

TEST_F(CrossStoreTest, AKeptValueComesOnlyFromAChosenCompanion) {
  start("3", "53");
  MagicData::getInstance().levelupItem("1");
  OtherEffectData::getInstance().updateStrengthReincarnation();
  // The companion rests, so nothing was kept and the shop entry has just its own 1.2. The same
  // call after the choice gives 1.2 * 1.5 = 1.8.
  EXPECT_DOUBLE_EQ(MagicData::getInstance().getEffect(ZtIcCharaAtK), 1.2);
  MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "1");
  OtherEffectData::getInstance().updateStrengthReincarnation();
  EXPECT_DOUBLE_EQ(MagicData::getInstance().getEffect(ZtIcCharaAtK), 1.8);
  // The kept row is written to the shop's file at once.
  restartOnSameFiles();
  initializeStores();
  engine::ValueMap kept =
      engine::valueAt(MagicData::getInstance().getItem("1"), "riset_other_item_value").asMap();
  EXPECT_EQ(engine::valueAt(kept, "item_config_no").asInt(), 53);
  EXPECT_EQ(engine::valueAt(kept, "item_value").asString(), "150");
}

TEST_F(CrossStoreTest, AnItemBoostsAShopEntry) {
  start("54", "3");
  MagicData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("1");
  // Item 1 holds the booster with value 110, so the shop entry gives 1.2 * 1.1 = 1.32.
  EXPECT_DOUBLE_EQ(MagicData::getInstance().getEffect(ZtIcCharaAtK), 1.2 * 1.1);
  // Written with the shop's file by the item's purchase.
  restartOnSameFiles();
  initializeStores();
  EXPECT_DOUBLE_EQ(
      engine::valueAt(MagicData::getInstance().getItem("1"), "other_item_value").asDouble(), 110.0);
}
