/*
 * Builds, merges and reads the saved document of an effect store, driven by its configuration.
 * Master rows become entries, one list per group, and each entry takes its level data from a table
 * named by its group's prefix and its id. Level lookups go through an index cached per table. When
 * a new document is built from changed master rows, the merge functions carry the player's
 * progress over from the old one. The first group goes through the list store's own path and the
 * further groups through addScalarKeys and mergeScalars, so a change to one path usually needs the
 * same in the other.
 */
#include "effects/EffectItemStore.h"

#include "effects/EffectKeys.h"
#include "effects/ItemConfigTable.h"
#include "frame/Common.h"

using namespace effect_keys;

namespace effect_keys {

engine::ValueMap rowToMap(const CsvRow* row) {
  engine::ValueMap map;
  // A null row gives an empty map, so callers can pass on a failed level lookup unchecked.
  if (!row) return map;
  for (const auto& [key, text] : *row)
    map[key] = text;
  return map;
}

std::string drawConfiguration(std::string_view list) {
  std::vector<std::string> numbers = Common::getInstance().split(list, "+");
  // The draw includes both ends and counts from 1, hence the k - 1 below: for "12+15+18" a draw of
  // 2 picks "15". A number listed twice is twice as likely.
  int k = Common::getInstance().rand(1, static_cast<int>(numbers.size()));
  return numbers[static_cast<size_t>(k - 1)];
}

// Overwrites the number and the fields derived from it together, so an entry never mixes the texts
// of two configurations.
void applyConfiguration(engine::ValueMap& entry, const std::string& number) {
  engine::ValueMap info = item_config::info(number);
  entry[kConfigNo] = number;
  for (const char* key : {kConfigId, kInfo, kTurn, kTurnType})
    entry[key] = engine::valueAt(info, key).asString();
}

}  // namespace effect_keys

namespace {

// The master columns an entry is built from.
std::vector<std::string> requiredColumnsOf(const EffectStoreConfig& config) {
  // These columns decide through groupRows which master rows are used, both for the first list and
  // for the others.
  std::vector<std::string> columns = {config.idKey, config.nameKey, kConfigNo};
  columns.insert(columns.end(), config.copiedColumns.begin(), config.copiedColumns.end());
  if (config.timed) columns.push_back(kDuration);
  return columns;
}

// The keys and kinds of an entry: texts from the tables, counters, and the
// few fields some operations store as text and others as numbers.
std::vector<SaveKey> entryKeysOf(const EffectStoreConfig& config) {
  // The three next-level fields are the ones an entry can lack: buildEntry writes them only when
  // there is a level row to offer.
  std::vector<SaveKey> keys = {
      {kConfigNo, kSaveText},
      {kRandomFlag, kSaveInteger},
      {kRandomList, kSaveText},
      {kConfigId, kSaveText},
      {kInfo, kSaveText},
      {kTurn, kSaveText},
      {kTurnType, kSaveText},
      {config.idKey, kSaveText},
      {config.nameKey, kSaveText},
      {kDuration, kSaveIntegerOrText},
      {kRemaining, kSaveIntegerOrText},
      {kLevel, kSaveInteger},
      {kMaxFlag, kSaveIntegerOrText},
      {kNextCurrencyId, kSaveText, false},
      {kNextCurrency, kSaveText, false},
      {kNextText, kSaveText, false},
      {kUseCount, kSaveNumber},
      {kValid, kSaveInteger},
      {kOther, kSaveNumber},
      {kKeep, kSaveMap},
  };
  if (!config.attributeKey.empty()) keys.push_back({config.attributeKey, kSaveInteger});
  for (const std::string& column : config.copiedColumns)
    keys.push_back({column, kSaveText});
  if (config.selection != EffectSelection::None) keys.push_back({kSelected, kSaveInteger});
  return keys;
}

SaveSchema schemaOf(const EffectStoreConfig& config) {
  SaveSchema schema;
  // The groups differ only in their list key; their entries share one set of keys.
  for (const EffectListGroup& group : config.groups)
    schema.lists.push_back({group.listKey, entryKeysOf(config)});
  return schema;
}

}  // namespace

// The base is initialised before effect_, so the configuration is read in full before it is moved
// from. At least one group is required, since front() is taken from the list here.
EffectItemStore::EffectItemStore(EffectStoreConfig config)
    : ListStore({.storeName = config.storeName,
                 .fileName = config.fileName,
                 .listKey = config.groups.front().listKey,
                 .idKey = config.idKey,
                 .masterTables = {},
                 .requiredColumns = requiredColumnsOf(config),
                 .schema = schemaOf(config)}),
      effect_(std::move(config)) {}

const CsvTable& EffectItemStore::groupRows(const EffectListGroup& group) const {
  return Csv::rowsWithColumns(group.masterTable, config().requiredColumns);
}

// --- Lists and level tables ---

const EffectListGroup* EffectItemStore::groupOf(int attribute) const {
  for (const EffectListGroup& group : effect_.groups) {
    if (group.attribute == attribute) return &group;
  }
  return nullptr;
}

engine::ValueVector& EffectItemStore::entries(int attribute) {
  const EffectListGroup* group = groupOf(attribute);
  if (!group) {
    // Cleared on each request, so that entries a caller added to the placeholder list don't show
    // up for the next one.
    none_.clear();
    return none_;
  }
  return root()[group->listKey].asVector();
}

int EffectItemStore::attributeOf(const engine::ValueMap& entry) const {
  return effect_.attributeKey.empty() ? 0 : engine::valueAt(entry, effect_.attributeKey).asInt();
}

engine::ValueMap* EffectItemStore::findEntry(int attribute, std::string_view id) {
  for (engine::Value& value : entries(attribute)) {
    engine::ValueMap& entry = value.asMap();
    // The attribute is compared as well, because the same id may occur under different attributes.
    if (engine::valueAt(entry, effect_.idKey).asString() == id && attributeOf(entry) == attribute)
      return &entry;
  }
  return nullptr;
}

std::string EffectItemStore::levelTableName(int attribute, std::string_view id) const {
  // An unknown attribute gives an empty name, which indexOf turns into "no table".
  const EffectListGroup* group = groupOf(attribute);
  if (!group) return {};
  std::string name = group->levelTablePrefix;
  name += id;
  return name;
}

const EffectItemStore::LevelIndex* EffectItemStore::indexOf(const std::string& tableName) const {
  if (tableName.empty()) return nullptr;
  const CsvTable& table = Csv::rows(tableName);
  // An empty table gets no index, so a later call looks again.
  if (table.empty()) return nullptr;
  LevelIndex& index = levelIndex_[tableName];
  // The index holds a pointer into the table and row positions, which are good only for the
  // generation they were built from. A new generation rebuilds it from scratch.
  if (index.generation != Csv::generation()) {
    index = LevelIndex();
    index.table = &table;
    index.generation = Csv::generation();
    for (size_t i = 0; i < table.size(); ++i)
      index.firstRow.try_emplace(rowInt(&table[i], kLevel), i);
    // Taken from the last row, so the table must be ordered by rising level. try_emplace above
    // keeps the first row when a level appears twice.
    index.maxLevel = rowInt(&table.back(), kLevel);
  }
  return &index;
}

const CsvRow* EffectItemStore::levelRow(int attribute, std::string_view id, int level) const {
  const LevelIndex* index = indexOf(levelTableName(attribute, id));
  if (!index) return nullptr;
  auto found = index->firstRow.find(level);
  return found == index->firstRow.end() ? nullptr : &(*index->table)[found->second];
}

const CsvRow* EffectItemStore::currentLevelRow(const engine::ValueMap& entry) const {
  return levelRow(attributeOf(entry), engine::valueAt(entry, effect_.idKey).asString(),
                  engine::valueAt(entry, kLevel).asInt());
}

engine::ValueMap EffectItemStore::levelInfo(int attribute, std::string_view id, int level) const {
  return rowToMap(levelRow(attribute, id, level));
}

// 0 when the table can't be found, which makes mergeRow keep the old maximum flag.
int EffectItemStore::maxLevel(int attribute, std::string_view id) const {
  const LevelIndex* index = indexOf(levelTableName(attribute, id));
  return index ? index->maxLevel : 0;
}

// --- Building and merging the document ---

CsvTable EffectItemStore::loadMaster() const {
  CsvTable rows;
  // Group order matters: buildList relies on the first group's rows standing at the front.
  for (const EffectListGroup& group : effect_.groups) {
    const CsvTable& part = groupRows(group);
    rows.insert(rows.end(), part.begin(), part.end());
  }
  return rows;
}

engine::ValueVector EffectItemStore::buildList(const CsvTable& master) const {
  // The master holds every list's rows in list order; the first list's come first.
  size_t count = std::min(master.size(), groupRows(effect_.groups.front()).size());
  return buildGroup(effect_.groups.front(), master, count);
}

void EffectItemStore::addScalarKeys(engine::ValueMap& root) const {
  // Starts at 1, as group 0 is the list that buildList makes.
  for (size_t g = 1; g < effect_.groups.size(); ++g) {
    const CsvTable& rows = groupRows(effect_.groups[g]);
    root[effect_.groups[g].listKey] = buildGroup(effect_.groups[g], rows, rows.size());
  }
}

engine::ValueVector EffectItemStore::buildGroup(const EffectListGroup& group,
                                                const CsvTable& master, size_t count) const {
  engine::ValueVector list;
  list.reserve(count);
  for (size_t i = 0; i < count; ++i)
    list.emplace_back(buildEntry(group, master[i]));
  return list;
}

// The row whose price is shown: the next level's, or at the last level the current one's. With
// levels 1 to 10, level 4 offers row 5 and level 10 offers row 10. Level 0 without a row 1 offers
// nothing.
const CsvRow* EffectItemStore::offeredRow(int attribute, std::string_view id, int level) const {
  if (const CsvRow* next = levelRow(attribute, id, level + 1)) return next;
  return level > 0 ? levelRow(attribute, id, level) : nullptr;
}

void EffectItemStore::setNextFields(engine::ValueMap& entry, const CsvRow& row) const {
  entry[kNextCurrencyId] = Csv::cell(row, kCurrencyId);
  entry[kNextCurrency] = Csv::cell(row, kCurrency);
  std::string text = Csv::cell(row, kTxt1);
  if (effect_.nextTextWithTxt2) text += "\n" + Csv::cell(row, kTxt2);
  entry[kNextText] = text;
}

engine::ValueMap EffectItemStore::buildEntry(const EffectListGroup& group,
                                             const CsvRow& row) const {
  engine::ValueMap entry;
  const std::string& cell = Csv::cell(row, kConfigNo);
  // A "+" marks a list to draw from. The whole list is kept beside the drawn number, so that the
  // choices aren't lost with the draw.
  bool random = cell.find('+') != std::string::npos;
  entry[kRandomFlag] = random ? 1 : 0;
  entry[kRandomList] = random ? cell : std::string();
  applyConfiguration(entry, random ? drawConfiguration(cell) : cell);

  const std::string& id = Csv::cell(row, effect_.idKey);
  entry[effect_.idKey] = id;
  entry[effect_.nameKey] = Csv::cell(row, effect_.nameKey);
  if (!effect_.attributeKey.empty()) entry[effect_.attributeKey] = group.attribute;
  for (const std::string& column : effect_.copiedColumns)
    entry[column] = Csv::cell(row, column);
  if (effect_.timed) {
    // A timed entry starts with its full duration remaining, both as the table's text; an untimed
    // one holds the number 0 in both.
    entry[kDuration] = Csv::cell(row, kDuration);
    entry[kRemaining] = Csv::cell(row, kDuration);
  } else {
    entry[kDuration] = 0;
    entry[kRemaining] = 0;
  }

  int level = effect_.initialLevel;
  entry[kLevel] = level;
  // The flag is "1" when no level follows the initial one, so an id without a level table starts
  // at its maximum.
  entry[kMaxFlag] = levelRow(group.attribute, id, level + 1) ? "0" : "1";
  if (const CsvRow* offered = offeredRow(group.attribute, id, level))
    setNextFields(entry, *offered);

  entry[kUseCount] = 0;
  entry[kValid] = 0;
  entry[kOther] = 0;
  entry[kKeep] = engine::ValueMap();
  if (effect_.selection != EffectSelection::None) entry[kSelected] = 0;
  return entry;
}

// Takes names, configuration and duration from the freshly built row and progress from the old
// one. The level is set first, because the maximum flag and the next price are worked out from it.
void EffectItemStore::mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const {
  int attribute = attributeOf(newRow);
  std::string id = engine::valueAt(newRow, effect_.idKey).asString();
  int level = engine::valueAt(oldRow, kLevel).asInt();
  newRow[kLevel] = level;
  // New levels reopen an entry that had reached its old last level.
  if (level < maxLevel(attribute, id))
    newRow[kMaxFlag] = 0;
  else
    newRow[kMaxFlag] = engine::valueAt(oldRow, kMaxFlag);
  // Counters, validity, booster and kept level row are carried whatever the store; the text and
  // the selection only where the configuration asks for it. Otherwise they keep the values
  // buildEntry gave them.
  std::vector<const char*> carried = {kUseCount, kValid, kOther, kKeep};
  if (effect_.mergeCarriesNextText) carried.push_back(kNextText);
  if (effect_.mergeCarriesSelection) carried.push_back(kSelected);
  for (const char* key : carried)
    newRow[key] = engine::valueAt(oldRow, key);
  // The next price belongs to the kept level, not to level 1.
  if (const CsvRow* offered = offeredRow(attribute, id, level)) {
    // Only the currency and price are set here. The text is either carried above or stays as built
    // for the initial level.
    newRow[kNextCurrencyId] = Csv::cell(*offered, kCurrencyId);
    newRow[kNextCurrency] = Csv::cell(*offered, kCurrency);
  }
}

void EffectItemStore::mergeScalars(const engine::ValueMap& oldRoot,
                                   engine::ValueMap& newRoot) const {
  // The first list is merged by the list store itself; the others here.
  for (size_t g = 1; g < effect_.groups.size(); ++g) {
    const std::string& key = effect_.groups[g].listKey;
    const engine::ValueVector& oldList = engine::valueAt(oldRoot, key).asVector();
    // Walks the new list, so an old entry whose id has left the master is dropped and a new id
    // keeps its starting values. Ids are compared as integers.
    for (engine::Value& value : newRoot[key].asVector()) {
      engine::ValueMap& newRow = value.asMap();
      int id = engine::valueAt(newRow, effect_.idKey).asInt();
      for (const engine::Value& old : oldList) {
        if (engine::valueAt(old.asMap(), effect_.idKey).asInt() == id) {
          mergeRow(old.asMap(), newRow);
          break;
        }
      }
    }
  }
}

void EffectItemStore::reInitialize() {
  // Drops only the kept level rows; levels, counters and validity stay. The save comes after the
  // loop, so the document is written once with the cleared entries.
  forEachEntry([](engine::ValueMap& entry) { entry[kKeep] = engine::ValueMap(); });
  save();
}
