// The keys and kinds a store's document must have, stated by the store.
//
// A save that breaks its store's schema is damaged, exactly like one that
// does not parse: a value of the wrong kind would read as 0 or as empty text
// and the player's progress would quietly be gone. Keys a schema does not
// name are allowed (some stores add keys by prefix); a key it names must have
// one of the stated kinds, and a required one must be there. Lists are
// vectors of the root whose every entry has a kind of its own (a map, with
// keys checked the same way, or a text).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

// Kinds a value may have, as bits; a key states every kind it may hold.
enum SaveKind : unsigned {
  kSaveInteger = 1u << 0,
  kSaveDouble = 1u << 1,
  kSaveText = 1u << 2,
  kSaveBoolean = 1u << 3,
  kSaveVector = 1u << 4,
  kSaveMap = 1u << 5,
  // Text holding a whole decimal number (an optional "-" and digits): the
  // amounts kept as Bigint text.
  kSaveWholeText = 1u << 6,
};
inline constexpr unsigned kSaveNumber = kSaveInteger | kSaveDouble;
// Counters and flags that some operations store as text, others as integers.
inline constexpr unsigned kSaveIntegerOrText = kSaveInteger | kSaveText;

struct SaveKey {
  std::string key;
  unsigned kinds;
  bool required = true;
};

struct SaveList {
  std::string key;
  std::vector<SaveKey> entryKeys;  // for map entries
  unsigned entryKinds = kSaveMap;
  bool required = true;
};

struct SaveSchema {
  std::vector<SaveKey> keys;
  std::vector<SaveList> lists;

  // "" when the document keeps the schema, else what breaks it first.
  std::string check(const engine::ValueMap& root) const;
};
