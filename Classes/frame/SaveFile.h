// One store's save file: a value map kept in memory and written whole.
//
// The document on disk is always complete: every write replaces the file
// atomically, and a document identical to the last one written is not written
// again. A file that exists but cannot be read is never overwritten: it is
// moved aside under a new name with one log line, and the caller rebuilds.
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
  // Reads the file into the root map. A damaged file is moved aside and the
  // root map is left empty.
  Loaded load();

  // Writes the root map; false (and one log line) when the write failed, in
  // which case the memory state stays and the next write tries again.
  bool save();

  // Installs `document` as the new root, written in one atomic replace; the
  // root then reads exactly as the file does.
  bool replace(engine::ValueMap document);

  bool exists() const;

 private:
  std::string path_;
  engine::ValueMap root_;
  // The document as last read or written, to skip writing it again unchanged
  // (comparing values costs far less than serialising them).
  std::optional<engine::ValueMap> lastWritten_;
};
