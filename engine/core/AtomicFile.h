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

// Test seam: simulates a crash after the temporary file is written and before
// the rename (the write then reports failure and leaves the temporary file).
enum class AtomicWriteFault { None, CrashBeforeRename };
void setAtomicWriteFaultForTesting(AtomicWriteFault fault);

}  // namespace engine

namespace engine {

// Removes temporary files that an interrupted write of `path` left behind.
void removeStaleTemporaries(std::string_view path);

}  // namespace engine
