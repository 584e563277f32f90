// XML property lists for value maps: dict, array, string, integer, real,
// true and false.
//
// Integers are written in decimal and read back as 32-bit integers; doubles
// are written in fixed notation with 16 decimals and read back as doubles; so
// every kind survives a round trip. A null value has no element of its own:
// in a dict its key is left out (a missing key reads as null), in an array it
// is written as an empty dict (which reads exactly like null).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace engine::plist {

// Containers nested deeper than this (the root dict counts as one) are not
// ours: parse refuses them and serialize does not write them.
inline constexpr int kMaxDepth = 64;

// The document text; "" (with a log line) when the map nests deeper than
// kMaxDepth, since such a document could not be read back. The text is
// always valid XML 1.0: bytes in keys and texts that are not UTF-8, and
// characters XML cannot carry (controls other than tab and line breaks,
// NUL), are written as U+FFFD with one log line. A double that the
// 16-decimal form would not keep exactly (tiny magnitudes, 17 significant
// digits) is written in its shortest exact form instead.
std::string serialize(const ValueMap& root);

// The root dict of a document; nullopt with a reason when the text is not a
// property list whose root is a dict (malformed XML, wrong root, nesting too
// deep to be one of ours).
std::optional<ValueMap> parse(std::string_view xml, std::string* error = nullptr);

}  // namespace engine::plist
