/*
 * Checks how game events advance the use count of effect entries and what happens when a turn
 * fires. Each test writes content, opens the stores, buys entries and then sends kills, quests or
 * ticks through EffectData::updateTurnCount(), or seconds through updateConsumptionItem(). An
 * entry counts up to its threshold, and the next matching event fires the turn and sets the count
 * back to zero. The results are read from the use count, from the store's factor and from the
 * announcements gathered by listen().
 */
#include <set>

#include "EffectFixture.h"

namespace {

// Read as a double because ticks add tenths; an integer would hide them.
double useCount(const engine::ValueMap& entry) {
  return engine::valueAt(entry, "item_use_count").asDouble();
}

}  // namespace

TEST_F(EffectTest, AKillCounterActsFromItsThresholdUntilTheTurnFires) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .value = "200", .turn = 3}});
  writeItems({"1"});
  initializeStores();
  ItemData& items = ItemData::getInstance();
  items.levelupItem("1");
  std::vector<double> effects;
  for (int kill = 0; kill < 5; ++kill) {
    // The factor is read before the kill, so each value belongs to the count that the earlier
    // kills left.
    effects.push_back(items.getEffect(ZtIcCharaAtK));
    EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
  }
  // Counter 0, 1, 2: nothing; 3: acts; the fourth kill fires and restarts.
  EXPECT_EQ(effects, (std::vector<double>{1.0, 1.0, 1.0, 2.0, 1.0}));
  // Five kills take the count through 1, 2, 3, back to 0 as the turn fires, and then to 1.
  EXPECT_DOUBLE_EQ(useCount(items.getItem("1")), 1.0);
  // Other events do not count for it.
  EffectData::getInstance().updateTurnCount(ZtTurnTypeQuest);
  EXPECT_DOUBLE_EQ(useCount(items.getItem("1")), 1.0);
}

TEST_F(EffectTest, TickTurnsCountTenthsAndAnnounceThePeriodicTypes) {
  // The second argument makes these configurations count ticks instead of the default kills.
  writeConfig({}, ZtTurnTypeTime);
  for (const char* id : {"1", "2", "3"})
    writeLevels(std::string("item/item_") + id, {{.lv = 1, .value = "150", .turn = 1}});
  // Number 16 announces through the first event and 34 through the second; number 1 counts as well
  // but announces nothing.
  writeItems({"16", "34", "1"});
  initializeStores();
  for (const char* id : {"1", "2", "3"})
    ItemData::getInstance().levelupItem(id);
  // The lists fill up later, so they are held by reference; a copy taken here would stay empty.
  auto& attacks = listen("ZT_EVENT_CHARA_ATK2");
  auto& hurries = listen("ZT_EVENT_QUEST_TIME2");

  for (int tick = 0; tick < 10; ++tick)
    EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  // Ten ticks reach the threshold of 1 without firing it. The eleventh fires, announces and clears
  // the count.
  EXPECT_GE(useCount(ItemData::getInstance().getItem("1")), 1.0);
  EXPECT_TRUE(attacks.empty());
  EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  EXPECT_EQ(attacks.size(), 1u);
  EXPECT_EQ(hurries.size(), 1u);
  EXPECT_EQ(useCount(ItemData::getInstance().getItem("1")), 0.0);
}

TEST_F(EffectTest, TheTickStepIsTheSinglePrecisionTenth) {
  writeConfig({}, ZtTurnTypeTime);
  writeLevels("item/item_1", {{.lv = 1, .turn = 5}});
  writeItems({"1"});
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  // The exact comparison pins the step to 0.1f widened to double. Ten such steps reach 1.0,
  // whereas ten additions of the double 0.1 end just below it and would need one more tick.
  EXPECT_EQ(useCount(ItemData::getInstance().getItem("1")), 0.10000000149011612);
}

// With a threshold of zero the entry acts from the purchase on, and kills leave its count
// untouched.
TEST_F(EffectTest, ThresholdZeroNeverCounts) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .value = "200", .turn = 0}});
  writeItems({"1"});
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
  EXPECT_EQ(useCount(ItemData::getInstance().getItem("1")), 0.0);
  EXPECT_DOUBLE_EQ(ItemData::getInstance().getEffect(ZtIcCharaAtK), 2.0);
}

TEST_F(EffectTest, AFiredTurnRedrawsARandomEffectFromItsList) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .turn = 1}});
  writeItems({"1+2+3"});
  initializeStores();
  ItemData& items = ItemData::getInstance();
  engine::ValueMap entry = items.getItem("1");
  EXPECT_EQ(intField(entry, "random_flag"), 1);
  EXPECT_EQ(engine::valueAt(entry, "random_item_config_no").asString(), "1+2+3");
  items.levelupItem("1");
  std::set<std::string> drawn;
  // With a threshold of 1 every second kill fires, so 60 kills give 30 redraws, ample for all
  // three numbers to turn up.
  for (int i = 0; i < 60; ++i) {
    EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
    entry = items.getItem("1");
    std::string no = engine::valueAt(entry, "item_config_no").asString();
    drawn.insert(no);
    // The id has to change together with the number, or the entry would describe one effect and
    // apply another.
    EXPECT_EQ(engine::valueAt(entry, "item_config_id").asString(), "cfg" + no);
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"1", "2", "3"}));
}

TEST_F(EffectTest, TheShopIgnoresTickTurns) {
  writeConfig({}, ZtTurnTypeTime);
  writeLevels("magic/magic_1", {{.lv = 1, .turn = 5}});
  writeShop({"1,shop,1"});
  writeItems({});
  initializeStores();
  MagicData::getInstance().levelupItem("1");
  EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  EXPECT_EQ(useCount(MagicData::getInstance().getItem("1")), 0.0);
}

// Ownership is enough to count, but acting also requires being chosen: the factor goes from 1.0 to
// 1.5 with the choice alone, while the count stays at 1.
TEST_F(EffectTest, AnOwnedRestingCompanionCountsButDoesNotAct) {
  writeConfig();
  writeMonsters(2, {"1"});
  writeLevels("summons/summons2_1", {{.lv = 1, .value = "150", .turn = 1}});
  initializeStores();
  MonsterData& monsters = MonsterData::getInstance();
  monsters.levelupMonster(2, "1");
  EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
  EXPECT_DOUBLE_EQ(useCount(monsters.getMonster(2, "1")), 1.0);
  EXPECT_DOUBLE_EQ(monsters.getEffect(ZtIcCharaAtK), 1.0);
  monsters.chageMonster(ZtMonsterAttributeType2, "1");
  EXPECT_DOUBLE_EQ(monsters.getEffect(ZtIcCharaAtK), 1.5);
  // Tick turns are not a companion's.
  EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  EXPECT_DOUBLE_EQ(useCount(monsters.getMonster(2, "1")), 1.0);
}

TEST_F(EffectTest, ATimedItemActsForItsDurationPlusOneTick) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .value = "200"}});
  writeItems({"1"}, {"60"});
  initializeStores();
  ItemData& items = ItemData::getInstance();
  items.levelupItem("1");
  int acting = 0;
  // The limit of 100 ends the loop if the item never expires.
  while (items.getEffect(ZtIcCharaAtK) == 2.0 && acting < 100) {
    EXPECT_EQ(items.getConsumptionItemRemainingSec(ztConsumptionItemType1),
              std::max(0, 60 - acting));
    items.updateConsumptionItem();
    ++acting;
  }
  EXPECT_EQ(acting, 61);
  engine::ValueMap entry = items.getItem("1");
  EXPECT_EQ(intField(entry, "valid_flag"), 0);
  // The entry is already reset to its full duration for the next purchase, while the query below
  // reports 0 because nothing is running.
  EXPECT_EQ(intField(entry, "remaining_sec"), 60);
  EXPECT_EQ(EffectData::getInstance().getConsumptionItemRemainingSec(ztConsumptionItemType1), 0);
  // Buying it again (its last level) pays and re-activates it.
  items.levelupItem("1");
  EXPECT_EQ(items.getConsumptionItemRemainingSec(ztConsumptionItemType1), 60);
}

TEST_F(EffectTest, OnlyItemsAndPetsCountTicksAndAnnounceThem) {
  // One acting entry of configuration 16 with threshold 1 in every store.
  writeConfig({}, ZtTurnTypeTime);
  writeItems({"16"});
  writeShop({"1,shop,16"});
  writeMonsters(1, {"16"});
  writeParties({"1,p,16,1,1,1,1,1"});
  writePets({"1,pet,16,i,s,1,10"});
  for (const char* table :
       {"item/item_1", "magic/magic_1", "summons/summons1_1", "party/party_1", "gacha/gacha_1"})
    writeLevels(table, {{.lv = 1, .turn = 1}});
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  MagicData::getInstance().levelupItem("1");
  MonsterData::getInstance().levelupMonster(1, "1");
  // The formation is put to use by choosing it, without a level-up.
  PartyData::getInstance().chageParty("1");
  GachaData::getInstance().levelupGacha("1");  // drawn, not chosen: it counts all the same
  auto& attacks = listen("ZT_EVENT_CHARA_ATK2");
  // Ten ticks bring the counting stores to the threshold but do not fire, so the counts can be
  // compared before the eleventh clears them.
  for (int tick = 0; tick < 10; ++tick)
    EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  struct Counted {
    const char* store;
    engine::ValueMap entry;
    bool countsTicks;
  };
  for (const Counted& c :
       {Counted{"items", ItemData::getInstance().getItem("1"), true},
        Counted{"shop", MagicData::getInstance().getItem("1"), false},
        Counted{"companions", MonsterData::getInstance().getMonster(1, "1"), false},
        Counted{"formations", PartyData::getInstance().getParty("1"), false},
        Counted{"pets", GachaData::getInstance().getGacha("1"), true}})
    EXPECT_DOUBLE_EQ(useCount(c.entry), c.countsTicks ? 10 * static_cast<double>(0.1f) : 0.0)
        << c.store;
  EXPECT_TRUE(attacks.empty());
  EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
  // One announcement comes from the items and one from the pets, each carrying the configuration
  // number.
  EXPECT_EQ(attacks, (std::vector<std::string>(2, "16")));
}

TEST_F(EffectTest, ATurnCountedByKillsAnnouncesNothing) {
  writeConfig();
  writeItems({"16", "34"});
  writeLevels("item/item_1", {{.lv = 1, .turn = 1}});
  writeLevels("item/item_2", {{.lv = 1, .turn = 1}});
  initializeStores();
  ItemData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("2");
  auto& attacks = listen("ZT_EVENT_CHARA_ATK2");
  auto& hurries = listen("ZT_EVENT_QUEST_TIME2");
  // The first kill brings both counts to 1 and the second fires. These are the numbers that
  // announce when ticks fire them, so the silence is due to the kind of event.
  for (int kill = 0; kill < 2; ++kill)
    EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
  EXPECT_EQ(useCount(ItemData::getInstance().getItem("1")), 0.0);  // the turn fired
  EXPECT_TRUE(attacks.empty());
  EXPECT_TRUE(hurries.empty());
}
