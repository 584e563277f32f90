/*
 * Builds one entry per row of the tutorial table and tracks in its show flag whether the page has
 * been shown. buildList() sets the starting flags and mergeRow() carries a player's progress into
 * a rebuilt row. The lookups then scan the entries in list order, and saveShowEnded() moves the
 * sequence on by setting a flag and saving.
 */
#include "tutorial/TutorialData.h"

namespace {

constexpr const char* kId = "tutorial_id";
constexpr const char* kShowFlag = "show_flag";
constexpr const char* kColumns[] = {"tutorial_id", "tutorial_title", "tutorial_txt",
                                    "tutorial_head", "tutorial_comment"};

int pageOf(const engine::ValueMap& entry) {
  return engine::valueAt(entry, kId).asInt();
}

}  // namespace

TutorialData& TutorialData::getInstance() {
  return engine::Singleton<TutorialData>::instance();
}

TutorialData::TutorialData()
    : ListStore({.storeName = "TutorialData",
                 .fileName = "tutorial_master.plist",
                 .listKey = "tutorial",
                 .idKey = kId,
                 .masterTables = {"tutorial"},
                 .requiredColumns = {std::begin(kColumns), std::end(kColumns)},
                 .schema = {.keys = {},
                            .lists = {{"tutorial",
                                       {{"tutorial_id", kSaveText},
                                        {"tutorial_title", kSaveText},
                                        {"tutorial_txt", kSaveText},
                                        {"tutorial_head", kSaveText},
                                        {"tutorial_comment", kSaveText},
                                        {kShowFlag, kSaveInteger}}}}}}) {}

engine::ValueVector TutorialData::buildList(const CsvTable& master) const {
  engine::ValueVector entries;
  entries.reserve(master.size());
  for (const CsvRow& row : master) {
    engine::ValueMap entry;
    for (const char* column : kColumns)
      entry[column] = Csv::cell(row, column);
    // Reincarnation pages are shown by their own screen, never in the sequence.
    bool special = Csv::cell(row, kId).starts_with("tensei_");
    // Starting at 1 makes getNextTutorial() pass over these pages.
    entry[kShowFlag] = special ? 1 : 0;
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

// The old flag replaces the one buildList() gave the new row, so changed texts do not bring a
// shown page back.
void TutorialData::mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const {
  newRow[kShowFlag] = engine::valueAt(oldRow, kShowFlag).asInt();
}

const engine::ValueMap& TutorialData::getTutorialData(int page) const {
  // Static, because the function returns a reference that has to outlive the call.
  static const engine::ValueMap kNone;
  for (const engine::Value& entry : list()) {
    if (pageOf(entry.asMap()) == page) return entry.asMap();
  }
  return kNone;
}

// List order decides, not the page number: the first entry with flag 0 is next.
int TutorialData::getNextTutorial() const {
  for (const engine::Value& entry : list()) {
    const engine::ValueMap& map = entry.asMap();
    if (!engine::valueAt(map, kShowFlag).asBool()) return pageOf(map);
  }
  return 0;
}

bool TutorialData::isShowEnded(int page) const {
  // Page 1 has no predecessor to check. Page 3, even with its own flag set, is not ended while
  // page 2 still has 0.
  if (page != 1 && !engine::valueAt(getTutorialData(page - 1), kShowFlag).asBool()) return false;
  return engine::valueAt(getTutorialData(page), kShowFlag).asBool();
}

// Only the first entry with this id is marked; an unknown page changes nothing and skips the save.
void TutorialData::saveShowEnded(int page) {
  for (engine::Value& entry : list()) {
    engine::ValueMap& map = entry.asMap();
    if (pageOf(map) == page) {
      map[kShowFlag] = 1;
      save();
      return;
    }
  }
}
