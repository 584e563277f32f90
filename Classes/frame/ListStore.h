// The lifecycle every list store shares: a save file holding one vector of
// entries, one per master row, under the store's list key.
//
//   initialize()   builds the document from the master table when there is no
//                  save (first run), then loads it;
//   update()       after a content update, rebuilds the list from the master
//                  and carries each entry's progress over from the old entry
//                  with the same id;
//   reInitialize() the reincarnation reset: a rebuild from the master;
//   save()         writes the document.
//
// A store states only its file, keys, kinds, required columns and
// differences through the hooks. Rebuilt documents are made in memory and
// replace the file in one atomic step, and a master table that yields no rows
// (or lacks a required column) leaves the save exactly as it is. A save that
// cannot be read at all is never rebuilt: the store stays empty in memory and
// writes nothing (the start stops). save() writes behind (SaveFile.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"
#include "frame/Csv.h"
#include "frame/SaveFile.h"
#include "frame/SaveSchema.h"

class ListStore {
 public:
  struct Config {
    std::string storeName;  // for log lines, e.g. "TutorialData"
    std::string fileName;   // e.g. "tutorial_master.plist"
    std::string listKey;    // e.g. "tutorial"
    std::string idKey;      // e.g. "tutorial_id"; entries are matched on it as integers
    std::vector<std::string> masterTables;  // read by the default loadMaster()
    // The columns the store fills its entries from. A master table lacking
    // one is refused like a missing one (see Csv::rowsWithColumns).
    std::vector<std::string> requiredColumns;
    // The keys and kinds of the document; a save that breaks them is
    // damaged. Without lists of its own the schema still requires the list
    // key to hold a list of dicts.
    SaveSchema schema;
  };

  virtual ~ListStore() = default;
  ListStore(const ListStore&) = delete;
  ListStore& operator=(const ListStore&) = delete;

  virtual void initialize();
  virtual void update();
  virtual void reInitialize();
  bool save() { return file_.save(); }
  bool saveNow() { return file_.saveNow(); }

  const std::string& savePath() const { return file_.path(); }
  size_t entryCount() const { return list().size(); }
  engine::ValueMap& root() { return file_.root(); }
  const engine::ValueMap& root() const { return file_.root(); }

 protected:
  explicit ListStore(Config config);

  // The live list under the list key.
  engine::ValueVector& list();
  const engine::ValueVector& list() const;
  const Config& config() const { return config_; }

  // The master rows the document is built from. Default: the rows of every
  // table in masterTables, in order.
  virtual CsvTable loadMaster() const;
  // The entries of a fresh document, one per master row.
  virtual engine::ValueVector buildList(const CsvTable& master) const = 0;
  // Scalar keys a fresh document carries beside the list.
  virtual void addScalarKeys(engine::ValueMap& root) const { (void)root; }
  // Copies an entry's progress fields from its old self after an update.
  virtual void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const = 0;
  // Carries scalar keys over an update; default keeps none.
  virtual void mergeScalars(const engine::ValueMap& oldRoot, engine::ValueMap& newRoot) const {
    (void)oldRoot;
    (void)newRoot;
  }

  // A fresh document from the master rows.
  engine::ValueMap buildDocument(const CsvTable& master) const;
  // Rebuilds from the master and replaces the save; false when the master
  // yielded no rows (the save is then left as it is).
  bool rebuildFromMaster(const char* why);
  SaveFile& file() { return file_; }

 private:
  Config config_;
  SaveFile file_;
};

// Creates writable directory + "ztmaster" when missing.
void ensureSaveFolder();
