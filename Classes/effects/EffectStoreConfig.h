// What one member of the effect item family does differently.
//
// The five effect stores (items, the reincarnation shop, companions,
// formations, gacha pets) share one implementation, EffectItemStore; each
// member is that implementation with one of the configurations below. A
// configuration names the member's files, lists and keys and switches the few
// rules on or off in which the members differ (selection, tick turns,
// purchases, texts, merge carries, the rosary check).
#pragma once

#include <string>
#include <vector>

// One list of a store: its key in the document, the master table its entries
// come from and the prefix of its level tables ("item/item_" + id). The
// companion store has one list per attribute; the others have one with
// attribute 0.
struct EffectListGroup {
  std::string listKey;
  std::string masterTable;
  std::string levelTablePrefix;
  int attribute = 0;
};

enum class EffectSelection {
  None,          // an entry acts once bought
  PerAttribute,  // "selected_flag", at most one chosen per attribute
  Exclusive,     // "selected_flag" and "valid_flag" set together, one chosen
};

struct EffectStoreConfig {
  std::string storeName;  // for log lines
  std::string fileName;
  std::vector<EffectListGroup> groups;
  std::string idKey;
  std::string nameKey;
  // Integer key holding the entry's attribute; empty when the store has one list.
  std::string attributeKey;
  // Master columns copied to every entry as text.
  std::vector<std::string> copiedColumns;
  // Whether "item_duration" and "remaining_sec" come from the master (timed
  // items); otherwise both are integer 0.
  bool timed = false;
  int initialLevel = 0;
  EffectSelection selection = EffectSelection::None;
  // Whether the 0.1-second tick turns are counted (and send their events).
  bool countsTicks = false;
  // Whether a level purchase pays its price and reports the level to the
  // cross-store effects; free members only raise the level.
  bool paid = false;
  // The id key name reported with a level reached; "%d" is the attribute.
  std::string levelupKeyFormat;
  // Mission counted on every level bought (item store), 0 = none.
  int missionUnitEveryLevel = 0;
  // Mission counted with "attribute_id" on the first level only (companions).
  int missionUnitFirstLevel = 0;
  // Whether "next_item_txt1" joins "item_txt2" to "item_txt1".
  bool nextTextWithTxt2 = true;
  bool mergeCarriesSelection = false;
  bool mergeCarriesNextText = true;
  // Whether the evaluation runs the rosary announcement check for entry "7".
  bool rosaryCheck = false;
};

EffectStoreConfig itemStoreConfig();
EffectStoreConfig magicStoreConfig();
EffectStoreConfig monsterStoreConfig();
EffectStoreConfig partyStoreConfig();
EffectStoreConfig gachaStoreConfig();
