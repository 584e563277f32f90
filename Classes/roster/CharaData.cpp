#include "roster/CharaData.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "effects/EffectData.h"
#include "effects/EffectTypes.h"
#include "engine/anim/AnimationLibrary.h"
#include "frame/Bigint.h"
#include "state/AppData.h"

namespace {

constexpr const char* kTable = "chara_master";
constexpr const char* kId = "chara_id";
constexpr const char* kLevel = "chara_lv";
constexpr const char* kComplete = "comp_flag";
constexpr const char* kLevelMax = "chara_lv_max";
constexpr const char* kPrice = "currency_id1";
// The columns that describe a hero at one level.
constexpr const char* kLevelFields[] = {"chara_name", "chara_atk", "currency_id1", "chara_img",
                                        "chara_ss_id"};
// The battle figure's animation set, registered once the roster is loaded.
constexpr int kFigureSet = 1200;

bool isComplete(const engine::ValueMap& entry) {
  return engine::valueAt(entry, kComplete).asInt() != 0;
}

// An owned hero at its last level has no further level to buy, so no purchase
// is ever offered on it: it must count as complete, or the roster would stall
// on it and the next hero could never be bought.
bool atLastLevel(int level, int maxLevel) {
  return maxLevel > 0 && level >= maxLevel;
}

void copyLevelFields(const engine::ValueMap& from, engine::ValueMap& to) {
  for (const char* key : kLevelFields)
    to[key] = engine::valueAt(from, key).asString();
}

void registerFigure() {
  char set[32];
  std::snprintf(set, sizeof set, "chara%d", kFigureSet);
  char path[96];
  std::snprintf(path, sizeof path, "ss/%s/%s.ssbp", set, set);
  engine::anim::AnimationLibrary::getInstance().add(set, path);
}

}  // namespace

CharaData& CharaData::getInstance() {
  return engine::Singleton<CharaData>::instance();
}

CharaData::CharaData()
    : ListStore({.storeName = "CharaData",
                 .fileName = "chara_master.plist",
                 .listKey = "chara",
                 .idKey = kId,
                 .masterTables = {kTable},
                 .requiredColumns = {kId, kLevel, "chara_name", "chara_atk", "currency_id1",
                                     "chara_img", "chara_ss_id"},
                 .schema = {.keys = {},
                            .lists = {{"chara",
                                       {{kId, kSaveText},
                                        {kLevel, kSaveInteger},
                                        {"chara_name", kSaveText},
                                        {"chara_atk", kSaveText},
                                        {"currency_id1", kSaveText},
                                        {"chara_img", kSaveText},
                                        {"chara_ss_id", kSaveText},
                                        {kComplete, kSaveInteger},
                                        {kLevelMax, kSaveInteger}}}}}}) {}

void CharaData::initialize() {
  ListStore::initialize();
  registerFigure();
}

engine::ValueVector CharaData::buildList(const CsvTable& master) const {
  engine::ValueVector entries;
  // Each hero's first row makes its entry; a hero's later rows, wherever they
  // stand, never make a second one.
  std::set<std::string, std::less<>> seen;
  for (const CsvRow& row : master) {
    const std::string& id = Csv::cell(row, kId);
    if (!seen.insert(id).second) continue;
    engine::ValueMap entry;
    int level = entries.empty() ? 1 : 0;
    int maxLevel = getMaxLevel(id);
    entry[kId] = id;
    entry[kLevel] = level;
    for (const char* key : kLevelFields)
      entry[key] = Csv::cell(row, key);
    entry[kComplete] = atLastLevel(level, maxLevel) ? 1 : 0;
    entry[kLevelMax] = maxLevel;
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

void CharaData::mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const {
  int maxLevel = engine::valueAt(newRow, kLevelMax).asInt();
  int level = engine::valueAt(oldRow, kLevel).asInt();
  bool raised = engine::valueAt(oldRow, kLevelMax).asInt() < maxLevel;
  bool complete = !raised && isComplete(oldRow);
  // A lowered maximum would leave the hero above its last level, where no
  // further level exists to buy: it stands at the new maximum, complete.
  if (atLastLevel(level, maxLevel)) {
    level = maxLevel;
    complete = true;
  }
  newRow[kLevel] = level;
  newRow[kComplete] = complete ? 1 : 0;
  // The level fields belong to the saved level (level 1 while not bought),
  // which the rebuilt entry, made from the first row, does not show.
  std::string id = engine::valueAt(newRow, kId).asString();
  engine::ValueMap row = getCharaData(id, std::to_string(std::max(level, 1)));
  if (!row.empty()) copyLevelFields(row, newRow);
}

void CharaData::update() {
  ListStore::update();
  // The first hero is owned from the start, even when a content update moved
  // a hero that was never bought to the front.
  engine::ValueVector& entries = list();
  if (!entries.empty() && engine::valueAt(entries.front().asMap(), kLevel).asInt() == 0) {
    engine::ValueMap& first = entries.front().asMap();
    first[kLevel] = 1;
    if (atLastLevel(1, engine::valueAt(first, kLevelMax).asInt())) first[kComplete] = 1;
    save();
  }
}

engine::ValueMap CharaData::getCurrentData(bool purchase) const {
  const engine::ValueMap* lastComplete = nullptr;
  for (const engine::Value& value : list()) {
    const engine::ValueMap& entry = value.asMap();
    if (isComplete(entry)) {
      lastComplete = &entry;
      continue;
    }
    if (purchase || engine::valueAt(entry, kLevel).asInt() != 0) return entry;
    return lastComplete ? *lastComplete : engine::ValueMap{};
  }
  // Every hero complete: the last one.
  return list().empty() ? engine::ValueMap{} : list().back().asMap();
}

engine::ValueMap* CharaData::purchaseTarget() {
  for (engine::Value& value : list()) {
    if (!isComplete(value.asMap())) return &value.asMap();
  }
  return list().empty() ? nullptr : &list().back().asMap();
}

engine::ValueMap CharaData::getCharaData(const std::string& chara_id,
                                         const std::string& chara_lv) const {
  for (const CsvRow& row : Csv::rows(kTable)) {
    if (Csv::cell(row, kId) != chara_id || Csv::cell(row, kLevel) != chara_lv) continue;
    engine::ValueMap data;
    data[kId] = chara_id;
    data[kLevel] = chara_lv;
    for (const char* key : kLevelFields)
      data[key] = Csv::cell(row, key);
    return data;
  }
  return {};
}

engine::ValueMap CharaData::getNextLevelData(const std::string& chara_id) const {
  for (const engine::Value& value : list()) {
    const engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, kId).asString() != chara_id) continue;
    int level = engine::valueAt(entry, kLevel).asInt();
    if (level >= engine::valueAt(entry, kLevelMax).asInt()) return {};
    return getCharaData(chara_id, std::to_string(level + 1));
  }
  return {};
}

int CharaData::getMaxLevel(const std::string& chara_id) const {
  const CsvTable& rows = Csv::rows(kTable);
  auto last = std::find_if(rows.rbegin(), rows.rend(),
                           [&](const CsvRow& row) { return Csv::cell(row, kId) == chara_id; });
  return last == rows.rend() ? 0 : engine::parseLeadingInt(Csv::cell(*last, kLevel));
}

int CharaData::levelup() {
  engine::ValueMap* entry = purchaseTarget();
  if (!entry || isComplete(*entry)) return 0;
  int level = engine::valueAt(*entry, kLevel).asInt();
  int maxLevel = engine::valueAt(*entry, kLevelMax).asInt();
  if (level >= maxLevel) {
    // Already at its last level but not marked: completing it is free.
    (*entry)[kComplete] = 1;
    save();
    return 1;
  }
  std::string id = engine::valueAt(*entry, kId).asString();
  engine::ValueMap next = getCharaData(id, std::to_string(level + 1));
  if (next.empty()) return 0;
  double factor = EffectData::getInstance().getEffect(ZtIcCharaGet);
  Bigint price = Bigint(engine::valueAt(next, kPrice).asString()).scaled(factor);
  AppData::getInstance().useCoin(price.toDouble());
  (*entry)[kLevel] = level + 1;
  copyLevelFields(next, *entry);
  if (level + 1 == maxLevel) (*entry)[kComplete] = 1;
  save();
  return 1;
}
