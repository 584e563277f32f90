// Several save files changed as one: the change lands whole or not at all,
// even when the process dies in the middle of writing it.
//
// While a batch is open on this thread, SaveFile::save() and replace() change
// only memory and note the file. commit() writes every noted document that
// differs from its file next to it (name + ".batch", each atomically), then a
// journal naming them ("save_batch.journal", one atomic write: once it exists
// the change is decided), then moves each into place, flushes the folder and
// removes the journal. A process that dies before the journal is complete
// leaves every file as it was; one that dies after it is completed by
// recoverInterrupted() at the next start, before any store loads.
//
// Opening a batch first writes every document changed before it. A batch
// destroyed without a successful commit() abandons its change: every noted
// file is read back from disk, so memory again matches what is stored (a
// document whose earlier change could not be written when the batch opened
// gets that document back instead, still to be written).
// Batches do not nest: one opened while another is open joins it with a log
// line, and the outer batch alone commits or abandons. Main thread only.
//
// When moving the documents into place fails in a live process (the journal
// is already written), or a recovery at start cannot finish, the change stays
// decided: those files are read from and written to their staged copies, so
// the process plays on the decided documents and the next start moves the
// newest ones into place; every later write or commit first tries to finish
// the move.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

class SaveFile;

class SaveBatch {
 public:
  // `name` names the change in log lines and in the journal ("reincarnation").
  explicit SaveBatch(std::string name);
  ~SaveBatch();

  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  // Lands the change; false (with a log line) when it could not, in which case
  // the files are as before and memory has been read back from them. A batch
  // is committed once; it closes with the first call.
  bool commit();

  // Completes a change a previous process journaled but did not finish, and
  // discards the pieces of one it did not journal. Safe to call at any start.
  // Only plain file names inside the save folder are ever touched; a journal
  // that is damaged or names anything else is kept aside with a log line, and
  // the decided change is completed from the staged documents in the folder.
  // A recovery that cannot finish leaves the change pending, as above.
  static void recoverInterrupted();

  // The open batch, or nullptr. Used by SaveFile.
  static SaveBatch* current();
  void note(SaveFile& file);
  bool holds(const SaveFile& file) const;

  // Where the save at `path` is read and written outside a batch: the path
  // itself, or its staged copy while a decided change to it is unfinished.
  static std::string destinationFor(const std::string& path);

  static constexpr const char* kJournalName = "save_batch.journal";
  static constexpr const char* kStagedSuffix = ".batch";

 private:
  bool stage(const std::vector<SaveFile*>& changed);
  bool writeJournal(const std::vector<SaveFile*>& changed);
  void rollBack();

  // A document changed before the batch that could not be written when the
  // batch opened, as it was then.
  struct Unwritten {
    SaveFile* file;
    engine::ValueMap document;
  };

  std::string name_;
  std::vector<SaveFile*> files_;
  std::vector<Unwritten> unwritten_;
  bool open_ = true;
  bool committed_ = false;
};
