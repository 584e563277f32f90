/*
 * Builds the settings that turn the one shared store implementation into each of its five members.
 * Every function starts from the defaults of EffectStoreConfig and sets only what differs, so a
 * field missing here has its default value, such as unpaid, untimed or no selection. The result is
 * returned by value, and the store built from it reads its lists, keys and rules from there.
 */
#include "effects/EffectStoreConfig.h"

#include <cstdio>

EffectStoreConfig itemStoreConfig() {
  EffectStoreConfig config;
  config.storeName = "ItemData";
  config.fileName = "item_master.plist";
  config.groups = {
      {.listKey = "item", .masterTable = "item_master", .levelTablePrefix = "item/item_"}};
  config.idKey = "item_id";
  config.nameKey = "item_name";
  config.timed = true;
  // Without this, updateTurnCount returns at once for tick turns and leaves the counters and the
  // save untouched.
  config.countsTicks = true;
  // Makes levelupEntry charge the stored price and report the level reached; the key format below
  // is used only in that report.
  config.paid = true;
  config.levelupKeyFormat = "item_id";
  config.missionUnitEveryLevel = 4;
  config.rosaryCheck = true;
  return config;
}

EffectStoreConfig magicStoreConfig() {
  EffectStoreConfig config;
  config.storeName = "MagicData";
  config.fileName = "magic_master.plist";
  config.groups = {
      {.listKey = "magic", .masterTable = "magic_master", .levelTablePrefix = "magic/magic_"}};
  config.idKey = "magic_id";
  config.nameKey = "magic_name";
  config.paid = true;
  config.levelupKeyFormat = "magic_id";
  config.rosaryCheck = true;
  return config;
}

EffectStoreConfig monsterStoreConfig() {
  EffectStoreConfig config;
  config.storeName = "MonsterData";
  config.fileName = "monster_master.plist";
  // Attribute 3 gives the list "monster_3", the master "summons3_master" and the level prefix
  // "summons/summons3_". The order of the groups is also the order in which forEachEntry visits
  // the lists.
  for (int attribute = 1; attribute <= 5; ++attribute) {
    char list[32], master[32], prefix[40];
    std::snprintf(list, sizeof list, "monster_%d", attribute);
    std::snprintf(master, sizeof master, "summons%d_master", attribute);
    std::snprintf(prefix, sizeof prefix, "summons/summons%d_", attribute);
    config.groups.push_back({.listKey = list,
                             .masterTable = master,
                             .levelTablePrefix = prefix,
                             .attribute = attribute});
  }
  config.idKey = "summons_id";
  config.nameKey = "summons_name";
  config.attributeKey = "summons_type";
  config.copiedColumns = {"chara_ss_id"};
  // A choice changes only the selected flag, one list at a time, so each of the five attributes
  // can have its own chosen companion.
  config.selection = EffectSelection::PerAttribute;
  config.paid = true;
  config.levelupKeyFormat = "summons_id%d_";
  config.missionUnitFirstLevel = 2;
  config.nextTextWithTxt2 = false;
  config.mergeCarriesSelection = true;
  return config;
}

EffectStoreConfig partyStoreConfig() {
  EffectStoreConfig config;
  config.storeName = "PartyData";
  config.fileName = "party_master.plist";
  config.groups = {
      {.listKey = "party", .masterTable = "party_master", .levelTablePrefix = "party/party_"}};
  config.idKey = "party_id";
  config.nameKey = "item_name";
  config.copiedColumns = {"summons1_id", "summons2_id", "summons3_id", "summons4_id",
                          "summons5_id"};
  // Entries begin owned at level 1 instead of 0. As paid stays false, further levels are granted
  // without a price or a cross-store report.
  config.initialLevel = 1;
  // Choosing a formation also makes it the only valid one in the list, and deselecting it leaves
  // none valid.
  config.selection = EffectSelection::Exclusive;
  config.nextTextWithTxt2 = false;
  config.mergeCarriesSelection = true;
  config.mergeCarriesNextText = false;
  return config;
}

EffectStoreConfig gachaStoreConfig() {
  EffectStoreConfig config;
  config.storeName = "GachaData";
  config.fileName = "gacha_master.plist";
  config.groups = {
      {.listKey = "gacha", .masterTable = "gacha_master", .levelTablePrefix = "gacha/gacha_"}};
  config.idKey = "gacha_id";
  config.nameKey = "item_name";
  config.copiedColumns = {"chara_img", "chara_ss_id", "gacha_star", "gacha_probability"};
  config.selection = EffectSelection::Exclusive;
  // Pets count tick turns as the items do, but as a free member they raise levels without paying.
  config.countsTicks = true;
  config.mergeCarriesSelection = true;
  return config;
}
