/*
 * Checks how the effect stores create, sell, select, reset and merge their entries. A test writes
 * its content tables first, then opens the stores, changes them through purchases, choices or
 * direct edits, and reads the entries back. The merge tests go round twice: they build up
 * progress, restart on the same files, write newer tables, open the stores again and call
 * update(), which combines the saved progress with the new content. The stores are shared
 * singletons, so the fixture's restart is what separates the two rounds.
 */
#include "EffectFixture.h"
#include "engine/core/Files.h"
#include "missions/MissionData.h"

namespace {

// Reads a field as text whether it was stored as a number or as a string, so a test need not know
// which.
std::string text(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asString();
}

}  // namespace

// At level 0 the "next" fields describe level 1, which is why the price of 50 and the first text
// appear before anything is bought.
TEST_F(EffectTest, AFreshItemOffersLevelOne) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .currencyId = 3, .price = "50"}, {.lv = 2}});
  writeItems({"7", "2"}, {"30"});
  initializeStores();
  engine::ValueMap item = ItemData::getInstance().getItem("1");
  EXPECT_EQ(intField(item, "item_lv"), 0);
  EXPECT_EQ(text(item, "item_lv_max_flag"), "0");
  EXPECT_EQ(text(item, "next_item_get_currency_id"), "3");
  EXPECT_EQ(text(item, "next_item_get_currency"), "50");
  EXPECT_EQ(text(item, "next_item_txt1"), "text1\nmore1");
  EXPECT_EQ(text(item, "item_config_id"), "cfg7");
  EXPECT_EQ(text(item, "remaining_sec"), "30");
  // Without a level table the entry starts at its last level.
  EXPECT_EQ(text(ItemData::getInstance().getItem("2"), "item_lv_max_flag"), "1");
  // Neither an unknown id nor a level past the table is an error: both give an empty map.
  EXPECT_TRUE(ItemData::getInstance().getItem("9").empty());
  EXPECT_TRUE(ItemData::getInstance().getItemInfo("1", 3).empty());
  // The last level is 2 for the item with two rows and 0 for the one without a table.
  EXPECT_EQ(ItemData::getInstance().getMaxLevel("1"), 2);
  EXPECT_EQ(ItemData::getInstance().getMaxLevel("2"), 0);
}

// Missions are opened after the stores and before the first purchase, so that the mission can
// count the level-ups.
TEST_F(EffectTest, BuyingPaysTheStoredPriceAndStopsAtTheLastLevel) {
  writeConfig();
  writeTable("mission_master", "mission_id,mission_name,mission_unit,mission_txt", {"4,m,4,t"});
  writeTable("mission/mission_4", "mission_level,mission_clear,present,no", {"1,100,1,1"});
  writeLevels("item/item_1", {{.lv = 1, .price = "1000"}, {.lv = 2, .price = "3000"}});
  writeItems({"1"});
  initializeStores();
  MissionData::getInstance().initialize();
  ItemData& items = ItemData::getInstance();
  // Only differences from this amount are checked, so the starting balance does not matter.
  Bigint start = AppData::getInstance().getCoin();
  items.levelupItem("1");
  items.levelupItem("1");
  engine::ValueMap item = items.getItem("1");
  EXPECT_EQ(intField(item, "item_lv"), 2);
  EXPECT_EQ(intField(item, "item_lv_max_flag"), 1);
  // No third level exists to replace the price, so it stays at 3000, and that is what the next
  // purchase pays: 1000 + 3000 + 3000 = 7000.
  EXPECT_EQ(text(item, "next_item_get_currency"), "3000");  // the price just paid
  EXPECT_EQ((start - AppData::getInstance().getCoin()).toString(), "4000");
  // At the last level a purchase pays again and changes no level.
  items.levelupItem("1");
  EXPECT_EQ(intField(items.getItem("1"), "item_lv"), 2);
  EXPECT_EQ((start - AppData::getInstance().getCoin()).toString(), "7000");
  // Three purchases were paid for but two raised a level, and only those two are counted.
  EXPECT_EQ(intField(MissionData::getInstance().getMission("4"), "mission_count"), 2);
  items.levelupItem("nope");  // an unknown id changes nothing
}

// The mission remembers whom it has counted, as attribute and id joined by an underscore, so the
// second level-up of the same companion adds nothing.
TEST_F(EffectTest, ACompanionCountsItsMissionOnceWithItsAttribute) {
  writeConfig();
  writeTable("mission_master", "mission_id,mission_name,mission_unit,mission_txt", {"2,m,2,t"});
  writeTable("mission/mission_2", "mission_level,mission_clear,present,no", {"1,100,1,1"});
  writeMonsters(3, {"1", "1", "1", "1"});
  // Three levels leave one on offer after two level-ups, so the next text checked at the end is
  // that of level 3.
  writeLevels("summons/summons3_4", {{.lv = 1}, {.lv = 2}, {.lv = 3}});
  initializeStores();
  MissionData::getInstance().initialize();
  MonsterData::getInstance().levelupMonster(3, "4");
  MonsterData::getInstance().levelupMonster(3, "4");
  engine::ValueMap mission = MissionData::getInstance().getMission("2");
  EXPECT_EQ(intField(mission, "mission_count"), 1);
  const engine::ValueVector& counted = engine::valueAt(mission, "mission_info").asVector();
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0].asString(), "3_4");
  EXPECT_EQ(text(MonsterData::getInstance().getMonster(3, "4"), "next_item_txt1"), "text3");
}

// Choosing works as a switch within one attribute: a new choice clears the previous one, and
// choosing the current companion again leaves none selected.
TEST_F(EffectTest, ChoosingCompanionsKeepsOnePerAttribute) {
  writeConfig();
  writeMonsters(2, {"1", "1"});
  initializeStores();
  MonsterData& monsters = MonsterData::getInstance();
  monsters.chageMonster(ZtMonsterAttributeType2, "1");
  monsters.chageMonster(ZtMonsterAttributeType2, "2");
  EXPECT_EQ(intField(monsters.getMonster(2, "1"), "selected_flag"), 0);
  EXPECT_EQ(text(monsters.getSelectedMonster(ZtMonsterAttributeType2), "summons_id"), "2");
  monsters.chageMonster(ZtMonsterAttributeType2, "2");
  EXPECT_TRUE(monsters.getSelectedMonster(ZtMonsterAttributeType2).empty());
  // An attribute number without a list gives an empty list.
  EXPECT_TRUE(monsters.getMonsterList(static_cast<ZtMonsterAttributeType>(9)).empty());
}

// The kept value is planted directly in the live list, then the reset must empty it while the
// level and the ownership flag stay.
TEST_F(EffectTest, ReincarnationClearsOnlyTheKeptValue) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1}, {.lv = 2}});
  writeItems({"1"});
  initializeStores();
  ItemData& items = ItemData::getInstance();
  items.levelupItem("1");
  items.getItemList()[0].asMap()["riset_other_item_value"] =
      engine::ValueMap{{"item_value", engine::Value("150")}};
  items.reInitialize();
  engine::ValueMap item = items.getItem("1");
  EXPECT_TRUE(engine::valueAt(item, "riset_other_item_value").asMap().empty());
  EXPECT_EQ(intField(item, "item_lv"), 1);
  EXPECT_EQ(intField(item, "valid_flag"), 1);
}

class EffectMergeTest : public EffectTest {
 protected:
  // Only the restart happens here. The test writes the newer tables afterwards, and must do so
  // before it opens the stores again.
  void restartWithNewContent() { restartOnSameFiles(); }
};

TEST_F(EffectMergeTest, AContentUpdateKeepsProgressAndReopensNewLevels) {
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .price = "10"}, {.lv = 2, .price = "20"}});
  writeLevels("item/item_2", {{.lv = 1, .price = "10"}, {.lv = 2, .price = "20"}});
  writeItems({"1", "2"});
  writeMonsters(1, {"1"});
  writeLevels("summons/summons1_1", {{.lv = 1}});
  initializeStores();
  // Item 1 ends at its last level, 2, and item 2 stays at level 1, so the merge meets both a
  // finished and an unfinished entry.
  for (int i = 0; i < 2; ++i)
    ItemData::getInstance().levelupItem("1");
  ItemData::getInstance().levelupItem("2");
  MonsterData::getInstance().levelupMonster(1, "1");
  MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "1");

  restartWithNewContent();
  writeLevels("item/item_1",
              {{.lv = 1, .price = "10"}, {.lv = 2, .price = "20"}, {.lv = 3, .price = "30"}});
  writeLevels("item/item_2",
              {{.lv = 1, .price = "10"}, {.lv = 2, .price = "20"}, {.lv = 3, .price = "30"}});
  writeItems({"1", "2", "3"});
  initializeStores();
  // Opening the stores comes first and the merge second, since update() works on stores that are
  // already loaded.
  ItemData::getInstance().update();
  MonsterData::getInstance().update();

  engine::ValueMap first = ItemData::getInstance().getItem("1");
  EXPECT_EQ(intField(first, "item_lv"), 2);
  EXPECT_EQ(intField(first, "item_lv_max_flag"), 0);  // level 3 is new
  EXPECT_EQ(intField(first, "valid_flag"), 1);
  // From level 2 the next purchase is the new level 3 at 30, while item 2 at level 1 is still
  // offered level 2 at 20.
  EXPECT_EQ(text(first, "next_item_get_currency"), "30");
  engine::ValueMap second = ItemData::getInstance().getItem("2");
  EXPECT_EQ(intField(second, "item_lv"), 1);
  EXPECT_EQ(text(second, "next_item_get_currency"), "20");
  EXPECT_EQ(text(second, "next_item_txt1"), "text2\nmore2");
  // An entry that appears only in the new master starts unowned, at level 0.
  EXPECT_EQ(intField(ItemData::getInstance().getItem("3"), "item_lv"), 0);
  EXPECT_EQ(intField(MonsterData::getInstance().getMonster(1, "1"), "selected_flag"), 1);
  EXPECT_EQ(intField(MonsterData::getInstance().getMonster(1, "1"), "valid_flag"), 1);
}

namespace {

// One member of the family with a single list holding entries "1" and "2".
struct MemberCase {
  const char* name;
  // A function rather than a reference, so the store is fetched when the test runs and not while
  // the parameters are being built.
  EffectItemStore& (*store)();
  // Zero for members without attributes; for companions it must match the attribute that
  // writeMasters() uses.
  int attribute;
  // The entry id is appended to this to name its level table, as in summons/summons2_ followed by
  // 1.
  const char* levelPrefix;
  bool timed;
  bool carriesSelection;
  // When false, the merged entry shows the text from the level table instead of the one it had.
  bool carriesNextText;
};

}  // namespace

class EffectMemberMergeTest : public EffectMergeTest,
                              public ::testing::WithParamInterface<MemberCase> {
 protected:
  // Every member's master with entries "1" and "2" of configuration `config`.
  void writeMasters(const std::string& config) {
    writeItems({config, config}, {"30", "30"});
    writeShop({"1,a," + config, "2,b," + config});
    writeMonsters(2, {config, config});
    writeParties({"1,a," + config + ",1,1,1,1,1", "2,b," + config + ",1,1,1,1,1"});
    writePets({"1,a," + config + ",i,s,1,10", "2,b," + config + ",i,s,1,10"});
  }
  // The price is ten times the level, so three levels cost 10, 20 and 30.
  void writeLevelTables(const std::string& id, int levels) {
    std::vector<Lv> rows;
    for (int lv = 1; lv <= levels; ++lv)
      rows.push_back({.lv = lv, .price = std::to_string(lv * 10)});
    writeLevels(GetParam().levelPrefix + id, rows);
  }
};

TEST_P(EffectMemberMergeTest, AContentUpdateCarriesTheMembersProgress) {
  const MemberCase& c = GetParam();
  writeConfig();
  writeMasters("1");
  writeLevelTables("1", 2);
  writeLevelTables("2", 2);
  initializeStores();
  // Both entries at their last level, with progress in every carried field.
  for (const char* id : {"1", "2"}) {
    // The reference reaches the stored entry itself, so the values below go straight into the live
    // list.
    engine::ValueMap& entry = *c.store().findEntry(c.attribute, id);
    entry["item_lv"] = 2;
    entry["item_lv_max_flag"] = 1;
    // A fraction shows that the count survives as a double and is not cut to a whole number.
    entry["item_use_count"] = 2.5;
    entry["valid_flag"] = 1;
    entry["other_item_value"] = 150.0;
    entry["riset_other_item_value"] = engine::ValueMap{{"item_value", engine::Value("120")}};
    entry["next_item_txt1"] = "old text";
    entry["remaining_sec"] = 5;
    if (c.carriesSelection) entry["selected_flag"] = 1;
  }
  // Direct edits have to be saved by hand for the restart to find them; the purchases in the test
  // before needed no such call.
  c.store().save();

  restartWithNewContent();
  // Changing the configuration from 1 to 3 makes it visible which fields come from the new master
  // and which from the saved entry.
  writeMasters("3");
  writeLevelTables("1", 3);  // a level added to entry 1 only
  initializeStores();
  c.store().update();

  engine::ValueMap first = *c.store().findEntry(c.attribute, "1");
  engine::ValueMap second = *c.store().findEntry(c.attribute, "2");
  EXPECT_EQ(intField(first, "item_lv"), 2);
  EXPECT_EQ(intField(first, "item_lv_max_flag"), 0);   // reopened by the new level
  EXPECT_EQ(intField(second, "item_lv_max_flag"), 1);  // still at its last level
  EXPECT_DOUBLE_EQ(engine::valueAt(first, "item_use_count").asDouble(), 2.5);
  EXPECT_EQ(intField(first, "valid_flag"), 1);
  EXPECT_DOUBLE_EQ(engine::valueAt(first, "other_item_value").asDouble(), 150.0);
  EXPECT_EQ(text(engine::valueAt(first, "riset_other_item_value").asMap(), "item_value"), "120");
  EXPECT_EQ(text(first, "next_item_txt1"), c.carriesNextText ? "old text" : "text2");
  EXPECT_EQ(intField(first, "selected_flag"), c.carriesSelection ? 1 : 0);
  // The configuration comes from the new master.
  EXPECT_EQ(text(first, "item_config_no"), "3");
  EXPECT_EQ(text(first, "item_config_id"), "cfg3");
  // A running timed purchase is back at its full duration.
  EXPECT_EQ(intField(first, "remaining_sec"), c.timed ? 30 : 0);
}

// The five cases run the same test with the differences held in the flags. The last lambda turns
// the name into part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Members, EffectMemberMergeTest,
    ::testing::Values(
        MemberCase{"Items", []() -> EffectItemStore& { return ItemData::getInstance(); }, 0,
                   "item/item_", true, false, true},
        MemberCase{"Shop", []() -> EffectItemStore& { return MagicData::getInstance(); }, 0,
                   "magic/magic_", false, false, true},
        MemberCase{"Companions", []() -> EffectItemStore& { return MonsterData::getInstance(); }, 2,
                   "summons/summons2_", false, true, true},
        MemberCase{"Formations", []() -> EffectItemStore& { return PartyData::getInstance(); }, 0,
                   "party/party_", false, true, false},
        MemberCase{"Pets", []() -> EffectItemStore& { return GachaData::getInstance(); }, 0,
                   "gacha/gacha_", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });
