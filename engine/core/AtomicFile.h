// Whole-file writes that are never seen half done.
//
// The data goes to a temporary file in the same folder, is flushed to disk,
// and is renamed over the target; the folder is flushed after the rename. A
// process killed at any moment leaves either the old file or the new one.
//
// On request the file being replaced is kept as its last good copy, path +
// ".prev": a hard link to it is made (through a temporary name, renamed over
// the old copy) before the new data is renamed over it, so at no moment is
// there neither a save nor a copy. Where the file system has no hard links the
// old bytes are copied instead. A copy that cannot be made costs one log line
// and never stops the write itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The suffix of a file's last good copy.
inline constexpr const char* kPreviousCopySuffix = ".prev";

struct AtomicWriteOptions {
  // Keep the file being replaced as path + kPreviousCopySuffix.
  bool keepPrevious = false;
  // Leave the failure's log line to the caller (who may want it once only).
  bool quiet = false;
};

struct AtomicWriteResult {
  bool ok = false;
  std::string error;  // why it failed, for the caller's log line
};

AtomicWriteResult writeFileAtomically(std::string_view path, std::string_view data,
                                      const AtomicWriteOptions& options);

// True when the file now holds exactly `data`. On failure the old file, if
// any, is untouched, and one log line says why.
bool writeFileAtomically(std::string_view path, std::string_view data);

// Makes the file at `path` its last good copy now, as a write with
// keepPrevious does just before its rename; for a file about to be replaced
// by a rename of another. Nothing happens when there is no file.
void keepPreviousCopy(std::string_view path);

// Completed atomic writes in this process, of every file: a measure of how
// hard the game works the storage.
uint64_t atomicWriteCount();

// Makes the renames and removals done in `folder` durable. False (with a log
// line) when the folder could not be flushed; a file system that cannot sync
// folders counts as flushed.
bool syncFolder(std::string_view folder);

// Removes temporary files that an interrupted write of `path` (or of its
// last good copy) left behind.
void removeStaleTemporaries(std::string_view path);

// Test seam: simulates a crash after the temporary file is written and before
// the rename (the write then reports failure and leaves the temporary file).
enum class AtomicWriteFault { None, CrashBeforeRename };
void setAtomicWriteFaultForTesting(AtomicWriteFault fault);

// Test seam: the process "dies" once `operations` more mutating file
// operations have completed (an atomic write's rename, a rename, a removal).
// From then on every mutating operation of the file layer fails without
// touching the disk, exactly as if nothing ran after that instant; reads keep
// working. Cleared by clearFileCrashForTesting() and by the test reset.
void setFileCrashAfterForTesting(int operations);
void clearFileCrashForTesting();
// True once an operation has been refused because of the simulated crash.
bool fileCrashHappenedForTesting();

// For the file layer itself: whether a mutating operation may touch the disk
// (false after the simulated crash), and the count of one that completed.
bool mayMutateFiles();
void countFileMutation();

}  // namespace engine
