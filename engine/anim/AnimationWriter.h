// Writes an AnimationFile as text in the format parseAnimationFile reads
// (FORMAT.md). Used by the content generator; the game never writes
// animation files.
//
// The file is validated first: an inconsistent one is not written (the
// result is empty and `error` says why), so whatever this produces reads
// back to the same animations. Numbers are written in the shortest form that
// reads back exactly, so output is deterministic.
#pragma once

#include <string>

#include "engine/anim/AnimationFile.h"

namespace engine::anim {

std::string writeAnimationFile(const AnimationFile& file, std::string* error);

}  // namespace engine::anim
