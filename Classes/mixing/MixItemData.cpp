/*
 * The store keeps one save document with the drop frames, the materials and the items.
 * initialize() loads it or builds it from the master tables, and update() rebuilds both lists from
 * new tables and carries the player's progress across by id. Changes to pieces are made in memory
 * by addPiece() and takePiece() and written by the public methods around them. The flag loaded_
 * guards writing: until a document has been loaded or properly built, save() leaves the file
 * alone.
 */
#include "mixing/MixItemData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Log.h"
#include "frame/Csv.h"
#include "frame/ListStore.h"
#include "mixing/MixItemKeys.h"
#include "state/AppData.h"

using namespace MixItemKeys;

namespace {

// Counters read from a save may sit at the edge of their range; a step past
// it stays there instead of wrapping.
int stepped(const engine::Value& value, int delta) {
  // The sum is made in 64 bits so that it can pass the limit before it is clamped: 2147483647 plus
  // 1 stays 2147483647.
  int64_t next = static_cast<int64_t>(value.asInt()) + delta;
  return static_cast<int>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
}

// The fields both lists share, with the counters at zero. The builders below add what belongs to
// one list only.
engine::ValueMap baseEntry(const CsvRow& row, ztMixItemType type) {
  engine::ValueMap entry;
  for (const char* key : kSharedTexts)
    entry[key] = Csv::cell(row, key);
  entry[kType] = static_cast<int>(type);
  for (const char* key : kCounters)
    entry[key] = 0;
  return entry;
}

// The master gives minutes. An interval that is not a positive number drops
// as often as the clock allows rather than never, and is logged so the table
// can be mended.
int dropSecondsOf(const CsvRow& row) {
  const std::string& minutes = Csv::cell(row, kDropSecond);
  // "30" gives 1800 seconds. The product is 64 bits wide because 40000000 minutes make 2400000000
  // seconds, more than an int holds; the return then caps it.
  int64_t seconds = static_cast<int64_t>(engine::parseLeadingInt(minutes)) * 60;
  if (seconds <= 0) {
    engine::logWarning("MixItemData: material " + Csv::cell(row, kId) +
                       " has the drop interval \"" + minutes +
                       "\"; it is treated as no wait at all");
    return 0;
  }
  return static_cast<int>(std::min<int64_t>(seconds, INT32_MAX));
}

engine::ValueVector buildMaterials(const CsvTable& rows) {
  engine::ValueVector materials;
  materials.reserve(rows.size());
  for (const CsvRow& row : rows) {
    engine::ValueMap entry = baseEntry(row, ztMixItemTypeMaterial);
    entry[kDropQuestId] = Csv::cell(row, kDropQuestId);
    // The table's cell holds minutes, but the entry stores seconds under the same key. Both fields
    // start equal; a later update() takes kDropSecond from the new table and keeps the player's
    // kDropNowSecond.
    int interval = dropSecondsOf(row);
    entry[kDropSecond] = interval;
    entry[kDropNowSecond] = interval;
    entry[kQuestFlag] = 0;
    materials.emplace_back(std::move(entry));
  }
  return materials;
}

engine::ValueVector buildItems(const CsvTable& rows) {
  engine::ValueVector items;
  items.reserve(rows.size());
  for (const CsvRow& row : rows) {
    engine::ValueMap entry = baseEntry(row, ztMixItemTypeItem);
    for (const char* key : kRecipeCells)
      entry[key] = Csv::cell(row, key);
    entry[kMethod] = Csv::cell(row, kMethod);
    entry[kHints] = Csv::cell(row, kHints);
    items.emplace_back(std::move(entry));
  }
  return items;
}

// Carries each new entry's progress over from the first old entry with the
// same `item_id` text.
void carryProgress(const engine::ValueVector& oldList, engine::ValueVector& newList,
                   std::initializer_list<const char*> keys) {
  // The map points into oldList, which must therefore stay unchanged until the loop below is done.
  // try_emplace keeps the first of two entries with the same id.
  std::unordered_map<std::string, const engine::ValueMap*> oldById;
  for (const engine::Value& old : oldList) {
    const engine::ValueMap& oldEntry = old.asMap();
    oldById.try_emplace(engine::valueAt(oldEntry, kId).asString(), &oldEntry);
  }
  for (engine::Value& value : newList) {
    engine::ValueMap& entry = value.asMap();
    auto old = oldById.find(engine::valueAt(entry, kId).asString());
    // An id that is new in the table keeps its starting values. An old id without a new row is not
    // carried over, so its progress ends here.
    if (old == oldById.end()) continue;
    for (const char* key : keys) {
      // A business already running for good unlocks the material even when
      // the new master ties it to another business than before.
      if (std::string_view(key) == kQuestFlag && engine::valueAt(entry, key).asInt() == 1) continue;
      entry[key] = engine::valueAt(*old->second, key);
    }
  }
}

bool hasRows(const CsvTable& rows, const char* table, const char* what) {
  if (!rows.empty()) return true;
  engine::logWarning(std::string("MixItemData: master table ") + table + " has no rows; " + what);
  return false;
}

}  // namespace

MixItemData& MixItemData::getInstance() {
  return engine::Singleton<MixItemData>::instance();
}

MixItemData::MixItemData() : file_("mixitem_master.plist", MixItemKeys::schema()) {}

void MixItemData::initialize() {
  ensureSaveFolder();
  SaveFile::Loaded loaded = file_.load();
  if (loaded == SaveFile::Loaded::Ok) {
    loaded_ = true;
    dropFrames();
    return;
  }
  // Out of reach, not lost: nothing is built over it, and nothing written.
  if (loaded == SaveFile::Loaded::Unreadable) return;
  // First run, or a damaged save that has just been moved aside.
  const CsvTable& materials = Csv::rowsWithColumns(kMaterialTable, kMaterialColumns);
  const CsvTable& items = Csv::rowsWithColumns(kItemTable, kItemColumns);
  engine::ValueMap document;
  document[kDrop] = engine::ValueVector(kDropFrameCount, engine::Value(""));
  document[kMaterialList] = buildMaterials(materials);
  document[kItemList] = buildItems(items);
  // The builder sets every unlock flag to 0, so businesses already running are applied to the
  // finished list.
  unlockRunningBusinesses(document[kMaterialList].asVector());
  // An empty item table is only logged: the materials alone make a document worth saving. Empty
  // materials end the build below.
  hasRows(items, kItemTable, "nothing can be mixed");
  if (!hasRows(materials, kMaterialTable, "nothing drops; the next start builds the save")) {
    // Without materials nothing can change, so nothing needs writing; the
    // next start builds the save once the table exists.
    loaded_ = false;
    // The document is still put in memory, so the getters find their lists during this run.
    file_.root() = std::move(document);
    return;
  }
  loaded_ = true;
  file_.replace(std::move(document));
}

// Stricter than initialize(): both tables need rows, because rebuilding a list from an empty table
// would throw away the player's pieces. The new document is completed beside the old one, which
// stays in place as the source of the progress until replace().
void MixItemData::update() {
  const CsvTable& materials = Csv::rowsWithColumns(kMaterialTable, kMaterialColumns);
  const CsvTable& items = Csv::rowsWithColumns(kItemTable, kItemColumns);
  const char* skipped = "update skipped, the save is left as it is";
  if (!hasRows(materials, kMaterialTable, skipped) || !hasRows(items, kItemTable, skipped)) return;

  engine::ValueMap document;
  document[kDrop] = dropFrames();  // by position

  engine::ValueVector& newMaterials = document[kMaterialList].asVector();
  newMaterials = buildMaterials(materials);
  // Must come before carryProgress(), which leaves a flag alone only if it is already 1 in the new
  // entry.
  unlockRunningBusinesses(newMaterials);
  carryProgress(getMixItemList(ztMixItemTypeMaterial), newMaterials,
                {kDropNowSecond, kQuestFlag, kCount, kTotalCount, kTotalBuyCount, kValid});
  engine::ValueVector& newItems = document[kItemList].asVector();
  // Items get neither a drop interval nor an unlock flag, so fewer keys are carried than for
  // materials.
  newItems = buildItems(items);
  carryProgress(getMixItemList(ztMixItemTypeItem), newItems,
                {kCount, kTotalCount, kTotalBuyCount, kValid});
  loaded_ = true;
  file_.replace(std::move(document));
}

bool MixItemData::save() {
  // Answers false without touching the file while nothing has been loaded.
  return loaded_ && file_.save();
}

engine::ValueVector& MixItemData::getMixItemList(int type) {
  if (type == ztMixItemTypeItem) return file_.root()[kItemList].asVector();
  if (type == ztMixItemTypeMaterial) return file_.root()[kMaterialList].asVector();
  // Callers get a reference they can write to, so the shared empty list is cleared each time in
  // case an earlier caller put something in it.
  none_.clear();
  return none_;
}

// Returns a pointer into the live list, so changes through it reach the document directly; it is
// not to be kept across update().
engine::ValueMap* MixItemData::findIn(int type, std::string_view id) {
  for (engine::Value& value : getMixItemList(type)) {
    engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, kId).asString() == id) return &entry;
  }
  return nullptr;
}

engine::ValueMap* MixItemData::getMixItem(std::string_view id) {
  // The letter in the id picks the list: "i12" is looked for among the items, "m3" among the
  // materials. It may stand anywhere, and "i" is tested first, so an id with both letters counts
  // as an item. Without either letter nothing is found.
  if (id.find('i') != std::string_view::npos) return findIn(ztMixItemTypeItem, id);
  if (id.find('m') != std::string_view::npos) return findIn(ztMixItemTypeMaterial, id);
  return nullptr;
}

// Changes memory only and leaves the saving to the caller, so that applyMix() can group several
// changes into one write.
bool MixItemData::addPiece(std::string_view id) {
  engine::ValueMap* entry = getMixItem(id);
  if (!entry) return false;
  (*entry)[kCount] = stepped(engine::valueAt(*entry, kCount), 1);
  (*entry)[kTotalCount] = stepped(engine::valueAt(*entry, kTotalCount), 1);
  (*entry)[kValid] = 1;
  return true;
}

// Lowers the held count only; the running total and the valid flag stay as addPiece() left them.
bool MixItemData::takePiece(std::string_view id) {
  engine::ValueMap* entry = getMixItem(id);
  if (!entry) return false;
  (*entry)[kCount] = stepped(engine::valueAt(*entry, kCount), -1);
  return true;
}

void MixItemData::addMixItem(std::string_view id) {
  if (addPiece(id)) save();
}

void MixItemData::useMixItem(std::string_view id) {
  if (takePiece(id)) save();
}

// Everything a mix uses and makes is changed before the single save, so the file is not written
// with the pieces spent and the result missing. An id listed twice is taken twice; empty ids are
// passed over.
void MixItemData::applyMix(std::span<const std::string> used, std::string_view made) {
  for (const std::string& id : used) {
    if (!id.empty()) takePiece(id);
  }
  if (!made.empty()) addPiece(made);
  save();
}

// Sells one piece: the price is credited and the piece taken. The list comes from the given type,
// not from the letter in the id.
void MixItemData::buyMixItem(int type, std::string_view id) {
  engine::ValueMap* entry = findIn(type, id);
  if (!entry) return;
  // The credit goes first because its answer decides whether the piece may be taken at all.
  if (!AppData::getInstance().addCurrencyOfId(engine::valueAt(*entry, kCurrencyId).asInt(),
                                              engine::valueAt(*entry, kPrice).asDouble())) {
    // Selling for nothing would take the piece without paying for it.
    engine::logWarning("MixItemData: " + std::string(id) +
                       " has no known sale currency; it is not sold");
    return;
  }
  (*entry)[kCount] = stepped(engine::valueAt(*entry, kCount), -1);
  (*entry)[kTotalBuyCount] = stepped(engine::valueAt(*entry, kTotalBuyCount), 1);
  save();
}

int MixItemData::haveDropItemCount() const {
  // Adds up pieces, not kinds: 2 of one material and 3 of one item give 5. The 64-bit total cannot
  // wrap while large counts are added, and is clamped on return.
  int64_t total = 0;
  for (const char* list : {kMaterialList, kItemList}) {
    for (const engine::Value& value : engine::valueAt(file_.root(), list).asVector())
      total += engine::valueAt(value.asMap(), kCount).asInt();
  }
  return static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}
