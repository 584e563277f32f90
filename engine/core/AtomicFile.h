// Whole-file writes that are never seen half done.
//
// The data goes to a temporary file in the same folder, is flushed to disk,
// and is renamed over the target; the folder is flushed after the rename. A
// process killed at any moment leaves either the old file or the new one.
#pragma once

#include <string_view>

namespace engine {

// True when the file now holds exactly `data`. On failure the old file, if
// any, is untouched, and one log line says why.
bool writeFileAtomically(std::string_view path, std::string_view data);

// Makes the renames and removals done in `folder` durable. False (with a log
// line) when the folder could not be flushed; a file system that cannot sync
// folders counts as flushed.
bool syncFolder(std::string_view folder);

// Removes temporary files that an interrupted write of `path` left behind.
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
