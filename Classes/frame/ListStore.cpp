#include "frame/ListStore.h"

#include <unordered_map>

#include "engine/core/Log.h"

namespace {

SaveSchema schemaOf(const ListStore::Config& config) {
  SaveSchema schema = config.schema;
  if (schema.lists.empty()) schema.lists.push_back({config.listKey, {}});
  return schema;
}

}  // namespace

ListStore::ListStore(Config config)
    : config_(std::move(config)), file_(config_.fileName, schemaOf(config_)) {}

engine::ValueVector& ListStore::list() {
  return root()[config_.listKey].asVector();
}

const engine::ValueVector& ListStore::list() const {
  return engine::valueAt(root(), config_.listKey).asVector();
}

CsvTable ListStore::loadMaster() const {
  CsvTable rows;
  for (const std::string& table : config_.masterTables) {
    const CsvTable& part = Csv::rowsWithColumns(table, config_.requiredColumns);
    rows.insert(rows.end(), part.begin(), part.end());
  }
  return rows;
}

engine::ValueMap ListStore::buildDocument(const CsvTable& master) const {
  engine::ValueMap document;
  document[config_.listKey] = buildList(master);
  addScalarKeys(document);
  return document;
}

bool ListStore::rebuildFromMaster(const char* why) {
  CsvTable master = loadMaster();
  if (master.empty()) {
    engine::logWarning(config_.storeName + ": master table has no rows; " + why +
                       " skipped, the save is left as it is");
    return false;
  }
  file_.replace(buildDocument(master));
  return true;
}

void ListStore::initialize() {
  ensureSaveFolder();
  SaveFile::Loaded loaded = file_.load();
  if (loaded == SaveFile::Loaded::Ok) return;
  // Out of reach, not lost: nothing is built over it (the start stops).
  if (loaded == SaveFile::Loaded::Unreadable) return;
  // First run, or a damaged save with no good copy, just moved aside.
  CsvTable master = loadMaster();
  if (master.empty()) {
    // Nothing to build from: keep an empty document in memory and write
    // nothing, so that the next start builds it once the table exists.
    engine::logWarning(config_.storeName + ": master table has no rows; starting empty");
    file_.root() = buildDocument(master);
    return;
  }
  file_.replace(buildDocument(master));
}

void ListStore::update() {
  CsvTable master = loadMaster();
  if (master.empty()) {
    engine::logWarning(config_.storeName +
                       ": master table has no rows; update skipped, the save is left as it is");
    return;
  }
  engine::ValueMap document = buildDocument(master);
  // The first old entry of each id, so that long lists merge in linear time.
  std::unordered_map<int, const engine::ValueMap*> oldById;
  for (const engine::Value& old : list()) {
    const engine::ValueMap& oldRow = old.asMap();
    oldById.try_emplace(engine::valueAt(oldRow, config_.idKey).asInt(), &oldRow);
  }
  for (engine::Value& entry : document[config_.listKey].asVector()) {
    engine::ValueMap& newRow = entry.asMap();
    auto old = oldById.find(engine::valueAt(newRow, config_.idKey).asInt());
    if (old != oldById.end()) mergeRow(*old->second, newRow);
  }
  mergeScalars(root(), document);
  file_.replace(std::move(document));
}

void ListStore::reInitialize() {
  rebuildFromMaster("reset");
}
