// Loading a document of the player's that is written with its last good copy
// (AtomicWriteOptions::keepPrevious): the save itself, else the copy, else
// nothing.
//
// - The file reads and passes the owner's check: it is the document.
// - Its content was read and does not parse, or breaks the check: it is
//   damaged. It is kept under path + ".damaged-<seconds>" (made unique),
//   and the last good copy, path + ".prev", is tried: a copy that reads and
//   passes replaces the file in one rename (the damaged one is kept by a hard
//   link made first, so the file never goes missing), with one log line; a
//   copy that is damaged too is moved aside as well, and the owner rebuilds.
// - The file is missing: a first start (a copy beside it is left alone).
// - The file or the copy exists but cannot be read (permissions, I/O): that
//   is no damage. Nothing is moved or written; it is noted with
//   Files::noteUnreadable, which stops the start.
// - A damaged file that cannot be moved aside is left in place, and its
//   owner must never write over it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace engine {

// "" when the document is one of the owner's, else what is wrong with it.
using DocumentCheck = std::function<std::string(const ValueMap&)>;

enum class DocumentOutcome {
  Loaded,      // the file itself
  Restored,    // the last good copy, now written back as the file
  Missing,     // neither exists: a first start
  Rebuild,     // damaged, and no good copy: build anew
  Unreadable,  // out of reach: stop, write nothing
  Stuck,       // damaged and cannot be moved aside: never write over it
};

struct DocumentLoad {
  DocumentOutcome outcome = DocumentOutcome::Missing;
  ValueMap map;  // the document for Loaded and Restored
};

// `what` names the document in log lines ("save", "user defaults").
DocumentLoad loadWithLastGoodCopy(const std::string& path, std::string_view what,
                                  const DocumentCheck& check = {});

// Renames a damaged file to path + ".damaged-<seconds>" (made unique) so that
// nothing replaces it; the new path, or "" when it could not be moved.
std::string keepDamagedAside(const std::string& path);

}  // namespace engine
