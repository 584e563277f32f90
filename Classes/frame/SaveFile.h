// One store's save file: a value map kept in memory and written whole.
//
// The document on disk is always complete: every write replaces the file
// atomically and keeps the file it replaces as its last good copy (name +
// ".prev"), and a document identical to the last one written is not written
// again.
//
// Loading: a file whose content does not parse, or breaks the store's schema
// (SaveSchema.h), is damaged: it is moved aside under a new name and its last
// good copy restored, with one log line; only when both are damaged does the
// caller rebuild. A file that exists but cannot be read at all (permissions,
// an I/O error) is no damage: nothing is moved, rebuilt or written, and the
// start stops (Files::noteUnreadable). While any file of the player's is out
// of reach, no save is written.
//
// Writing behind: once the frame flush is installed (installFrameFlush, at
// launch), save() only marks the document changed, and the changed documents
// are written together at the end of a frame, at most once per flush
// interval of wall time (setting "save_flush_seconds", default 1 s). A crash
// loses at most that much idle progress. saveNow() and flushAll() write at
// once; money from outside the game, a reincarnation's batch, going to the
// background, quitting and a fight report use them. Without the frame flush
// (tools, tests of single stores) save() writes at once.
//
// A write that fails (a full disk, a read-only folder) leaves the old file,
// keeps the document in memory and changed, logs once until writes succeed
// again, and is tried again at the next flush.
//
// Inside an open SaveBatch, save() and replace() change memory only and leave
// the write to the batch's commit. load() inside a batch keeps a document the
// batch holds (reading the file would drop the batch's change) and says so in
// a log line; a file the batch has not touched loads as usual. Main thread.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "frame/SaveSchema.h"

class SaveFile {
 public:
  // `fileName` inside writable directory + "ztmaster/".
  explicit SaveFile(std::string fileName, SaveSchema schema = {});
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  const std::string& path() const { return path_; }
  engine::ValueMap& root() { return root_; }
  const engine::ValueMap& root() const { return root_; }
  const SaveSchema& schema() const { return schema_; }

  // Damaged: neither the file nor its last good copy held a document; the
  // caller rebuilds. Unreadable: out of reach; the caller builds nothing.
  enum class Loaded { Ok, Missing, Damaged, Unreadable };
  // Reads the file into the root map (its staged copy while a decided batch
  // change to it waits to be moved into place). Anything but Ok leaves the
  // root map empty.
  Loaded load();

  // Records a change: written at the next frame flush, or at once when no
  // frame flush is installed. False when an immediate write failed.
  bool save();
  // Writes the change now; false (logged once) when the write failed, in
  // which case the memory state stays and the next flush tries again.
  bool saveNow();

  // Installs `document` as the new root, written in one atomic replace; the
  // root then reads exactly as the file does.
  bool replace(engine::ValueMap document);

  bool exists() const;
  // Whether a change waits for the next flush.
  bool dirty() const { return dirty_; }

  // Writes every changed document now; false when one could not be written.
  // Documents a batch holds are left to its commit.
  static bool flushAll();
  // Turns on writing behind: registers the end-of-frame flush with the main
  // loop. Called once at launch.
  static void installFrameFlush();

  static constexpr const char* kFlushSetting = "save_flush_seconds";
  static constexpr double kDefaultFlushSeconds = 1.0;

 private:
  friend class SaveBatch;
  friend class SaveFlush;

  // True when the root differs from the file (or there is no file).
  bool needsWrite() const;
  // Records that the file now holds the root.
  void markWritten();
  // Writes `text` where the file's writes go now (see SaveBatch::destinationFor).
  bool writeText(const std::string& text);
  void setDirty(bool dirty);

  std::string fileName_;
  std::string path_;
  SaveSchema schema_;
  engine::ValueMap root_;
  // The document as last read or written, to skip writing it again unchanged
  // (comparing values costs far less than serialising them).
  std::optional<engine::ValueMap> lastWritten_;
  bool dirty_ = false;
  // A damaged file that could not be moved aside: never written over.
  bool stuck_ = false;
};

// The folder every save lives in: writable directory + "ztmaster".
std::string saveFolder();

// Renames a damaged file to path + ".damaged-<seconds>" (made unique) so that
// nothing replaces it; returns the new path, or "" when it could not be moved.
std::string moveAsideDamaged(const std::string& path);
