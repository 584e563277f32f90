/*
 * Holds the businesses as a list of value maps and changes them in place. Fresh entries come from
 * the master table at level 0, and a merge carries the player's progress onto them. Income, price
 * and run time per level stay in separate level tables, read on demand by business id and level.
 * Each purchase or start finds its entry by id, changes it and then saves, so an unknown id
 * returns before anything is charged or written.
 */
#include "roster/QuestData.h"

#include "effects/EffectData.h"
#include "effects/EffectTypes.h"
#include "effects/OtherEffectData.h"
#include "frame/Bigint.h"
#include "missions/MissionData.h"
#include "mixing/MixItemData.h"
#include "roster/QuestKeys.h"
#include "state/AppData.h"

using namespace QuestKeys;

QuestData& QuestData::getInstance() {
  return engine::Singleton<QuestData>::instance();
}

QuestData::QuestData()
    : ListStore({.storeName = "QuestData",
                 .fileName = "quest_master.plist",
                 .listKey = "quest",
                 .idKey = kId,
                 .masterTables = {"quest_master"},
                 .requiredColumns = {std::begin(kMasterTexts), std::end(kMasterTexts)},
                 .schema = {.keys = {},
                            .lists = {{"quest",
                                       {{kId, kSaveText},
                                        {"quest_name", kSaveText},
                                        {kAutoPriceCoin, kSaveText},
                                        {kAutoPriceGem, kSaveText},
                                        {kLevel, kSaveInteger},
                                        {kLevelMax, kSaveInteger},
                                        {kSecond, kSaveIntegerOrText},
                                        {kNowSecond, kSaveInteger},
                                        {kAuto, kSaveInteger},
                                        {kOnceEnd, kSaveInteger}}}}}}) {}

// Level 0 means not yet bought. The run time also starts at 0, since it is copied from a level row
// only when a level is bought.
engine::ValueVector QuestData::buildList(const CsvTable& master) const {
  engine::ValueVector entries;
  entries.reserve(master.size());
  for (const CsvRow& row : master) {
    engine::ValueMap entry;
    for (const char* column : kMasterTexts)
      entry[column] = Csv::cell(row, column);
    entry[kLevel] = 0;
    entry[kLevelMax] = getMaxLevel(Csv::cell(row, kId));
    for (const char* key : {kSecond, kNowSecond, kAuto, kOnceEnd})
      entry[key] = 0;
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

// Only the five progress fields are carried over. Name, prices and last level stay as the new
// master row gives them, so changed tables take effect on an existing save.
void QuestData::mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const {
  for (const char* key : {kLevel, kSecond, kNowSecond, kAuto, kOnceEnd})
    newRow[key] = engine::valueAt(oldRow, key);
  // A level above a shortened level table has no row: the business would pay
  // nothing and could never be raised again. It stands at the new last level.
  int maxLevel = engine::valueAt(newRow, kLevelMax).asInt();
  // An empty level table gives a last level of 0; the old level is then kept rather than cut to
  // nothing. With a last level of 100, a saved level 120 goes on to become 100 with that row's run
  // time.
  if (maxLevel <= 0 || engine::valueAt(newRow, kLevel).asInt() <= maxLevel) return;
  newRow[kLevel] = maxLevel;
  engine::ValueMap last = getQuestInfo(engine::valueAt(newRow, kId).asString(), maxLevel);
  if (!last.empty()) newRow[kSecond] = engine::valueAt(last, kSecond).asString();
}

// The result points into the stored list, so writes through it change the entry itself. Don't keep
// it across a rebuild of the list.
engine::ValueMap* QuestData::findQuest(const std::string& quest_id) {
  for (engine::Value& value : list()) {
    engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, kId).asString() == quest_id) return &entry;
  }
  return nullptr;
}

namespace {

engine::ValueMap levelColumns(const CsvRow& row) {
  engine::ValueMap info;
  for (const char* key : kLevelColumns)
    info[key] = Csv::cell(row, key);
  return info;
}

}  // namespace

engine::ValueMap QuestData::getQuestInfo(const std::string& quest_id, int level) const {
  const CsvTable& rows = Csv::rows(levelTableName(quest_id));
  // The tables list the levels in order from 1, so the row is nearly always
  // at its level's place; the payout tick asks on every run it pays.
  auto at = [&](size_t index) {
    // The bounds test comes first, so an index past the end counts as no match and the row is not
    // read.
    return index < rows.size() && engine::parseLeadingInt(Csv::cell(rows[index], kLevel)) == level;
  };
  // Level 5 is tried at index 4. If the table began at level 3, that row would read 7 and the scan
  // below would find level 5 at index 2.
  if (level >= 1 && at(static_cast<size_t>(level - 1))) return levelColumns(rows[level - 1]);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (at(i)) return levelColumns(rows[i]);
  }
  return {};
}

int QuestData::getMaxLevel(const std::string& quest_id) const {
  const CsvTable& rows = Csv::rows(levelTableName(quest_id));
  // Takes the level written in the last row, not the row count, so it relies on the rows being in
  // ascending order.
  return rows.empty() ? 0 : engine::parseLeadingInt(Csv::cell(rows.back(), kLevel));
}

// Sets the countdown without looking at its present state, so a run in progress would start over;
// callers check that the business is idle.
void QuestData::startQuest(const std::string& quest_id) {
  engine::ValueMap* entry = findQuest(quest_id);
  if (!entry) return;
  (*entry)[kNowSecond] = engine::valueAt(*entry, kSecond).asInt();
  save();
}

void QuestData::leveUp(const std::string& quest_id) {
  engine::ValueMap* entry = findQuest(quest_id);
  if (!entry) return;
  int level = engine::valueAt(*entry, kLevel).asInt() + 1;
  // Looked up before any charge: past the last level there is no row, and the call ends with the
  // gold untouched.
  engine::ValueMap next = getQuestInfo(quest_id, level);
  if (next.empty()) return;
  // The same factor that QuestListLayer::convQuestPrice applies when comparing with the balance;
  // the two must stay alike. A price of 1000 with factor 0.9 charges 900.
  double factor = EffectData::getInstance().getEffect(ZtIcQuestGet);
  AppData::getInstance().useCoin(
      Bigint(engine::valueAt(next, kLevelPrice).asString()).scaled(factor).toDouble());
  (*entry)[kLevel] = level;
  (*entry)[kSecond] = engine::valueAt(next, kSecond).asString();
  // A run still counting is dropped; one waiting for its payout keeps
  // `once_end` and is paid at the next tick.
  (*entry)[kNowSecond] = 0;
  OtherEffectData::getInstance().updateCharaAtkLevelup(kId, quest_id, level);
  save();
}

void QuestData::setAutoQuest(const std::string& quest_id, ZtUseAutoType type) {
  engine::ValueMap* entry = findQuest(quest_id);
  // 24-hour operation is bought once; a second purchase would charge again.
  if (!entry || engine::valueAt(*entry, kAuto).asInt() != 0) return;
  (*entry)[kAuto] = 1;
  (*entry)[kNowSecond] = engine::valueAt(*entry, kSecond).asInt();
  // These prices are charged as listed, without the effect factor that level prices get.
  AppData& app = AppData::getInstance();
  if (type == ZtUseAutoTypeGem)
    app.useGem(engine::valueAt(*entry, kAutoPriceGem).asDouble());
  else
    app.useCoin(engine::valueAt(*entry, kAutoPriceCoin).asDouble());
  MissionData::getInstance().countUpMissionType(ZtMissionUnitAutoQuest, quest_id);
  unlockMaterialsFor(quest_id);
  save();
}

void QuestData::unlockMaterialsFor(const std::string& quest_id) {
  MixItemData::getInstance().updateMaterialQeustFlag(quest_id);
}

// The level is not looked at, so a business not yet bought can be returned; QuestListHeader keeps
// its buttons off in that case.
engine::ValueMap QuestData::getNextAutoQuestInfo() const {
  for (const engine::Value& value : list()) {
    if (engine::valueAt(value.asMap(), kAuto).asInt() == 0) return value.asMap();
  }
  return {};
}

double QuestData::getQuestSpeed() const {
  return EffectData::getInstance().getEffect(ZtIcQuestTime);
}
