/*
 * Exercises the saved list store through a small subclass: building a save from a master table,
 * loading it, merging a changed table, resetting it, and coping with damaged files, empty tables
 * and interrupted writes. The base class does the file work, while LevelStore supplies the entries
 * with their starting values and says which fields carry over in a merge. A store must be
 * initialized before its list is used or updated, and edits to the list stay in memory until save.
 * Tests restart between stores so that the second one can know only what is on disk.
 */
#include "frame/ListStore.h"

#include <filesystem>

#include "TestEnvironment.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"

namespace {

// A store with one progress field per entry ("lv") and one scalar ("round").
class LevelStore : public ListStore {
 public:
  // The schema gives every saved field its type; the reload test relies on it to get an integer, a
  // double and a boolean back as such.
  LevelStore()
      : ListStore({.storeName = "LevelStore",
                   .fileName = "level_master.plist",
                   .listKey = "level",
                   .idKey = "level_id",
                   .masterTables = {"level_master"},
                   .requiredColumns = {"level_id", "level_name"},
                   .schema = {.keys = {{"round", kSaveInteger}},
                              .lists = {{"level",
                                         {{"level_id", kSaveText},
                                          {"level_name", kSaveText},
                                          {"lv", kSaveInteger},
                                          {"rate", kSaveDouble},
                                          {"done", kSaveBoolean}}}}}}) {}
  using ListStore::list;

 private:
  // Makes one entry per master row, in table order, with starting progress. After an update the
  // list therefore follows the new table's order, not the old save's.
  engine::ValueVector buildList(const CsvTable& master) const override {
    engine::ValueVector entries;
    for (const CsvRow& row : master) {
      engine::ValueMap entry;
      entry["level_id"] = Csv::cell(row, "level_id");
      entry["level_name"] = Csv::cell(row, "level_name");
      entry["lv"] = 0;
      entry["rate"] = 1.5;
      entry["done"] = false;
      entries.emplace_back(std::move(entry));
    }
    return entries;
  }
  void addScalarKeys(engine::ValueMap& root) const override { root["round"] = 0; }
  // The new row already has the name from the master table, so a renamed entry keeps its level and
  // shows the new name. Only lv is copied here; rate and done keep the starting values from
  // buildList.
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override {
    newRow["lv"] = engine::valueAt(oldRow, "lv").asInt();
  }
  void mergeScalars(const engine::ValueMap& oldRoot, engine::ValueMap& newRoot) const override {
    newRoot["round"] = engine::valueAt(oldRoot, "round").asInt();
  }
};

// at() throws when the entry has no lv, so a missing field fails the test instead of reading as 0.
int levelOf(LevelStore& store, size_t index) {
  return store.list()[index].asMap().at("lv").asInt();
}

}  // namespace

class ListStoreTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    writeTable("level_master", "level_id,level_name", {"1,はじめ", "2,つぎ", "3,おわり"});
  }
  // Simulates a new process: nothing in memory, the same files on disk.
  void restart() { restartOnSameFiles(); }
  std::string savePath() const { return writable() + "ztmaster/level_master.plist"; }
};

TEST_F(ListStoreTest, FirstRunBuildsTheSaveAndLaterRunsLoadIt) {
  {
    LevelStore store;
    store.initialize();
    ASSERT_TRUE(std::filesystem::exists(savePath()));
    ASSERT_EQ(store.list().size(), 3u);
    // list() and root() give access to the store's own data, so these edits reach the disk only
    // through the save below.
    store.list()[1].asMap()["lv"] = 7;
    store.root()["round"] = 4;
    ASSERT_TRUE(store.save());
  }
  restart();
  LevelStore store;
  store.initialize();
  const engine::ValueMap& entry = store.list()[1].asMap();
  EXPECT_EQ(entry.at("lv").kind(), engine::Value::Type::Integer);
  EXPECT_EQ(entry.at("lv").asInt(), 7);
  EXPECT_EQ(entry.at("rate").kind(), engine::Value::Type::Double);
  EXPECT_EQ(entry.at("done").kind(), engine::Value::Type::Boolean);
  EXPECT_EQ(entry.at("level_name").asString(), "つぎ");
  EXPECT_EQ(engine::valueAt(store.root(), "round").asInt(), 4);
}

TEST_F(ListStoreTest, UpdateKeepsProgressAddsNewRowsAndDropsRemovedOnes) {
  LevelStore store;
  store.initialize();
  // Id 1 gets level 5 and id 3 gets level 9; id 2 stays at 0 and is the one the next table leaves
  // out.
  store.list()[0].asMap()["lv"] = 5;
  store.list()[2].asMap()["lv"] = 9;
  store.root()["round"] = 3;
  store.save();

  restart();
  // The ids come in another order, 3, 4, 1, so a merge by position would give id 3 the level 5 of
  // id 1; only matching by id gives 9, 0, 5.
  writeTable("level_master", "level_id,level_name", {"3,最後", "4,新しい", "1,はじめ"});
  LevelStore updated;
  updated.initialize();
  // initialize loads the old save as it was; the new table takes effect only with this call.
  updated.update();
  ASSERT_EQ(updated.list().size(), 3u);
  EXPECT_EQ(levelOf(updated, 0), 9);  // id 3 kept its level and took the new name
  EXPECT_EQ(updated.list()[0].asMap().at("level_name").asString(), "最後");
  EXPECT_EQ(levelOf(updated, 1), 0);  // id 4 is new
  EXPECT_EQ(levelOf(updated, 2), 5);  // id 1 kept
  EXPECT_EQ(engine::valueAt(updated.root(), "round").asInt(), 3);

  // No save() was called after update, so the level 9 read back shows that update writes its
  // result itself.
  restart();
  LevelStore reloaded;
  reloaded.initialize();
  EXPECT_EQ(levelOf(reloaded, 0), 9);
}

TEST_F(ListStoreTest, DamagedSaveIsKeptAsideAndTheStoreRebuilds) {
  // A property list that breaks off with its tags still open, as a write cut short might leave it.
  writeFile(savePath(), "<plist><dict><key>level</key><array><dict>");
  LevelStore store;
  store.initialize();
  EXPECT_EQ(store.list().size(), 3u);
  EXPECT_TRUE(logContains("damaged"));
  // The name of the kept file goes on after "damaged-", so it is looked up by its prefix, and its
  // content must match the broken text exactly.
  bool keptAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(writable() + "ztmaster")) {
    if (entry.path().filename().string().starts_with("level_master.plist.damaged-")) {
      keptAside = readFile(entry.path().string()) == "<plist><dict><key>level</key><array><dict>";
    }
  }
  EXPECT_TRUE(keptAside);
}

TEST_F(ListStoreTest, MasterWithoutRowsLeavesTheSaveAsItIs) {
  LevelStore store;
  store.initialize();
  store.list()[0].asMap()["lv"] = 6;
  store.save();
  std::string before = readFile(savePath());

  // A table with a header but no rows. It is written before the restart, so the new store never
  // sees the three old rows.
  writeTable("level_master", "level_id,level_name", {});
  restart();
  LevelStore emptyMaster;
  emptyMaster.initialize();
  // Both calls build the list from the master table; with no rows to build from, each has to leave
  // the file and the level 6 alone instead of wiping the entries.
  emptyMaster.update();
  emptyMaster.reInitialize();
  EXPECT_EQ(readFile(savePath()), before);
  EXPECT_EQ(levelOf(emptyMaster, 0), 6);
  EXPECT_TRUE(logContains("left as it is"));
}

TEST_F(ListStoreTest, FirstRunWithoutMasterWritesNothing) {
  writeTable("level_master", "level_id,level_name", {});
  LevelStore store;
  store.initialize();
  EXPECT_TRUE(store.list().empty());
  EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(ListStoreTest, InterruptedWriteLeavesTheOldSaveReadable) {
  LevelStore store;
  store.initialize();
  store.list()[0].asMap()["lv"] = 2;
  store.save();

  // Stands for a process that dies after writing the new content but before renaming it into
  // place, so the old file keeps its name.
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::CrashBeforeRename);
  store.list()[0].asMap()["lv"] = 3;
  EXPECT_FALSE(store.save());
  // A reset under the same fault must not reach the disk either: the reload expects level 2,
  // neither the 3 of the failed save nor the 0 of the reset.
  store.reInitialize();
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::None);

  restart();
  LevelStore afterCrash;
  afterCrash.initialize();
  EXPECT_EQ(levelOf(afterCrash, 0), 2);
}

TEST_F(ListStoreTest, ReInitializeResetsProgressOnDisk) {
  LevelStore store;
  store.initialize();
  store.list()[0].asMap()["lv"] = 4;
  store.save();
  store.reInitialize();
  EXPECT_EQ(levelOf(store, 0), 0);
  // There is no save() between the reset and this restart, so the 0 read back was written by
  // reInitialize itself.
  restart();
  LevelStore reloaded;
  reloaded.initialize();
  EXPECT_EQ(levelOf(reloaded, 0), 0);
}
