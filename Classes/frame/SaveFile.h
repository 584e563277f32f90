// One store's save file: a value map kept in memory and written whole.
//
// The document on disk is always complete: every write replaces the file
// atomically, and a document identical to the last one written is not written
// again. A file that exists but cannot be read is never overwritten: it is
// moved aside under a new name with one log line, and the caller rebuilds.
//
// Inside an open SaveBatch, save() and replace() change memory only and leave
// the write to the batch's commit. load() inside a batch keeps a document the
// batch holds (reading the file would drop the batch's change) and says so in
// a log line; a file the batch has not touched loads as usual.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"

class SaveFile {
 public:
  // `fileName` inside writable directory + "ztmaster/".
  explicit SaveFile(std::string fileName);

  const std::string& path() const { return path_; }
  engine::ValueMap& root() { return root_; }
  const engine::ValueMap& root() const { return root_; }

  enum class Loaded { Ok, Missing, Damaged };
  // Reads the file into the root map (its staged copy while a decided batch
  // change to it waits to be moved into place). A damaged file is moved aside
  // and the root map is left empty.
  Loaded load();

  // Writes the root map; false (and one log line) when the write failed, in
  // which case the memory state stays and the next write tries again.
  bool save();

  // Installs `document` as the new root, written in one atomic replace; the
  // root then reads exactly as the file does.
  bool replace(engine::ValueMap document);

  bool exists() const;

 private:
  friend class SaveBatch;

  // True when the root differs from the file (or there is no file).
  bool needsWrite() const;
  // Records that the file now holds the root.
  void markWritten() { lastWritten_ = root_; }
  // Writes `text` where the file's writes go now (see SaveBatch::destinationFor).
  bool writeText(const std::string& text);

  std::string fileName_;
  std::string path_;
  engine::ValueMap root_;
  // The document as last read or written, to skip writing it again unchanged
  // (comparing values costs far less than serialising them).
  std::optional<engine::ValueMap> lastWritten_;
};

// The folder every save lives in: writable directory + "ztmaster".
std::string saveFolder();

// Renames a damaged file to path + ".damaged-<seconds>" (made unique) so that
// nothing replaces it; returns the new path, or "" when it could not be moved.
std::string moveAsideDamaged(const std::string& path);
