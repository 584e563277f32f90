#include "missions/MissionData.h"

#include <algorithm>

#include "state/AppData.h"

namespace {

constexpr const char* kId = "mission_id";
constexpr const char* kLevel = "mission_level";
constexpr const char* kClear = "mission_clear";
constexpr const char* kPresent = "present";
constexpr const char* kAmount = "no";
constexpr const char* kCount = "mission_count";
constexpr const char* kReceive = "mission_receive_flag";
constexpr const char* kLvMax = "mission_lv_max_flag";
constexpr const char* kInfo = "mission_info";
constexpr const char* kMasterTexts[] = {"mission_id", "mission_name", "mission_unit",
                                        "mission_txt"};
constexpr const char* kLevelFields[] = {kLevel, kClear, kPresent, kAmount};

bool isAllDone(const engine::ValueMap& mission) {
  return engine::valueAt(mission, kLvMax).asInt() != 0;
}

bool reachesTarget(const engine::ValueMap& mission) {
  return engine::valueAt(mission, kCount).asDouble() >= engine::valueAt(mission, kClear).asDouble();
}

// Installs a level row's fields on the mission, or marks it all done when the
// level table has no such row.
void applyLevel(engine::ValueMap& mission, const engine::ValueMap& info) {
  if (info.empty()) {
    mission[kLvMax] = "1";
    return;
  }
  mission[kLevel] = engine::valueAt(info, kLevel).asInt();
  for (const char* key : {kClear, kPresent, kAmount})
    mission[key] = engine::valueAt(info, key).asString();
  mission[kLvMax] = "0";
}

void credit(const engine::ValueMap& mission) {
  // An unknown currency credits nothing.
  AppData::getInstance().addCurrencyOfId(engine::valueAt(mission, kPresent).asInt(),
                                         engine::valueAt(mission, kAmount).asDouble());
}

}  // namespace

MissionData& MissionData::getInstance() {
  return engine::Singleton<MissionData>::instance();
}

MissionData::MissionData()
    : ListStore({.storeName = "MissionData",
                 .fileName = "mission_master.plist",
                 .listKey = "mission",
                 .idKey = kId,
                 .masterTables = {"mission_master"},
                 .requiredColumns = {std::begin(kMasterTexts), std::end(kMasterTexts)},
                 // A mission whose level table lacks its first level has no
                 // level fields: it is all done from the start.
                 .schema = {.keys = {},
                            .lists = {{"mission",
                                       {{"mission_id", kSaveText},
                                        {"mission_name", kSaveText},
                                        {"mission_unit", kSaveText},
                                        {"mission_txt", kSaveText},
                                        {kLevel, kSaveInteger},
                                        {kClear, kSaveText, false},
                                        {kPresent, kSaveText, false},
                                        {kAmount, kSaveText, false},
                                        {kCount, kSaveNumber},
                                        {kReceive, kSaveInteger},
                                        {kLvMax, kSaveIntegerOrText},
                                        {kInfo, kSaveVector}}}}}}) {}

engine::ValueVector MissionData::buildList(const CsvTable& master) const {
  engine::ValueVector entries;
  entries.reserve(master.size());
  for (const CsvRow& row : master) {
    engine::ValueMap entry;
    for (const char* column : kMasterTexts)
      entry[column] = Csv::cell(row, column);
    entry[kLevel] = 1;
    entry[kCount] = 0;
    entry[kReceive] = 0;
    applyLevel(entry, getMissionInfo(Csv::cell(row, kId), 1));
    entry[kInfo] = engine::ValueVector{};
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

namespace {

// Whether the old entry had collected the reward of its table's last level (a
// mission that started done, without a level 1, has collected nothing).
bool collectedLastLevel(const engine::ValueMap& oldRow) {
  return isAllDone(oldRow) && !engine::valueAt(oldRow, kClear).asString().empty();
}

void copyLevel(const engine::ValueMap& from, engine::ValueMap& to) {
  for (const char* key : kLevelFields)
    to[key] = engine::valueAt(from, key);
  to[kLvMax] = engine::valueAt(from, kLvMax);
}

}  // namespace

void MissionData::mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const {
  int oldLevel = engine::valueAt(oldRow, kLevel).asInt();
  if (collectedLastLevel(oldRow)) {
    // Every level up to the old one is paid. A level added after it is the
    // next to collect; without one the mission stays done. Never the fresh
    // level fields: they would offer a collected reward again.
    copyLevel(oldRow, newRow);
    engine::ValueMap next = getMissionInfo(engine::valueAt(newRow, kId).asString(), oldLevel + 1);
    if (!next.empty()) applyLevel(newRow, next);
  } else if (engine::valueAt(newRow, kLevel).asInt() < oldLevel) {
    copyLevel(oldRow, newRow);
  }
  for (const char* key : {kCount, kInfo})
    newRow[key] = engine::valueAt(oldRow, key);
  // The update may have moved the target under or above the kept count: the
  // claim flag follows the merged entry, so that the waiting-reward badge
  // never announces a reward the player cannot collect, nor hides one.
  newRow[kReceive] = !isAllDone(newRow) && reachesTarget(newRow) ? 1 : 0;
}

engine::ValueMap* MissionData::findMission(const std::string& id) {
  for (engine::Value& entry : list()) {
    engine::ValueMap& map = entry.asMap();
    if (engine::valueAt(map, kId).asString() == id) return &map;
  }
  return nullptr;
}

engine::ValueMap MissionData::getMission(const std::string& id) const {
  for (const engine::Value& entry : list()) {
    const engine::ValueMap& map = entry.asMap();
    if (engine::valueAt(map, kId).asString() == id) return map;
  }
  return {};
}

engine::ValueMap MissionData::getMissionInfo(const std::string& id, int level) const {
  for (const CsvRow& row : Csv::rows("mission/mission_" + id)) {
    if (engine::parseLeadingInt(Csv::cell(row, kLevel)) != level) continue;
    engine::ValueMap info;
    for (const char* key : kLevelFields)
      info[key] = Csv::cell(row, key);
    return info;
  }
  return {};
}

void MissionData::countUpMissionType(ZtMissionUnit unit, const std::optional<std::string>& name) {
  auto entry = std::find_if(list().begin(), list().end(), [unit](const engine::Value& value) {
    return engine::valueAt(value.asMap(), kId).asInt() == static_cast<int>(unit);
  });
  if (entry == list().end()) return;
  engine::ValueMap& mission = entry->asMap();
  if (name) {
    engine::ValueVector& counted = mission[kInfo].asVector();
    auto same = [&name](const engine::Value& v) { return v.asString() == *name; };
    if (std::any_of(counted.begin(), counted.end(), same)) return;
    counted.emplace_back(*name);
  }
  mission[kCount] = engine::valueAt(mission, kCount).asDouble() + 1.0;
  if (reachesTarget(mission) && !isAllDone(mission)) mission[kReceive] = 1;
  save();
}

void MissionData::levelupMission(const std::string& id) {
  engine::ValueMap* mission = findMission(id);
  // Only a reward that is due is paid: never twice for the last level, never
  // before the count reaches the target.
  if (!mission || isAllDone(*mission) || !reachesTarget(*mission)) return;
  credit(*mission);
  (*mission)[kReceive] = 0;
  engine::ValueMap next = getMissionInfo(id, engine::valueAt(*mission, kLevel).asInt() + 1);
  applyLevel(*mission, next);
  if (!next.empty() && reachesTarget(*mission)) (*mission)[kReceive] = 1;
  save();
}

double MissionData::getMissionRewordCount() const {
  double count = 0;
  for (const engine::Value& entry : list()) {
    if (engine::valueAt(entry.asMap(), kReceive).asInt() == 1) count += 1;
  }
  return count;
}
