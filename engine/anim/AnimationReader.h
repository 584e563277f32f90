// Reads sprite-animation files (the text format described in FORMAT.md).
//
// parseAnimationFile checks everything a file says: its header and version,
// every directive and its number of fields, every number (finite, in range),
// names, references between cells, parts and keys, and the sheet name (it
// must stay inside the file's folder). The first fault ends the parse; the
// result then carries no file, only the fault with its line number. Nothing
// here throws or trusts its input.
//
// loadAnimationFile adds what needs the disk: it reads the file through the
// search paths, resolves the sheet next to it and takes its texture from the
// texture store (the size comes from the PNG header). A missing or unreadable sheet keeps the
// animations (their timing still drives the game) with no texture and a log line; cells that do not
// fit in a sheet that was found make the file damaged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationFile.h"

namespace engine::anim {

struct ParseResult {
  std::shared_ptr<AnimationFile> file;  // null when the text is damaged
  std::string error;                    // why, with the line number
};

// Files larger than this are refused before parsing.
inline constexpr size_t kMaxAnimationFileBytes = 8u << 20;

ParseResult parseAnimationFile(std::string_view text);

// `path` is a resource name or an absolute path. Null (with the reason in
// `error`) when the file is missing or damaged.
std::shared_ptr<AnimationFile> loadAnimationFile(const std::string& path, std::string* error);

}  // namespace engine::anim
