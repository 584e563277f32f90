/*
 * Compares a parsed save document with the keys and lists its store states, and answers with a
 * text about the first breach, or "" when there is none. check() tests the root's own keys, then
 * its lists in order. checkKeys serves both the root and the map entries of a list, with `where`
 * telling them apart in the answer. The document is only read.
 */
#include "frame/SaveSchema.h"

namespace {

using Kind = engine::Value::Type;

// A lone "-" fails like empty text, because no digit follows the sign. "-12" and "007" pass; "+5",
// " 5" and "1.0" do not. Length is not limited, so amounts beyond 64 bits pass too.
bool isWholeText(const std::string& text) {
  size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
  if (start == text.size()) return false;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Nothing is converted here: an integer does not satisfy kSaveDouble alone, so a key that may hold
// either needs kSaveNumber. kSaveText accepts all text, which leaves kSaveWholeText without effect
// beside it.
bool hasKind(const engine::Value& value, unsigned kinds) {
  switch (value.kind()) {
    case Kind::Integer: return kinds & kSaveInteger;
    case Kind::Double: return kinds & kSaveDouble;
    case Kind::Boolean: return kinds & kSaveBoolean;
    case Kind::Vector: return kinds & kSaveVector;
    case Kind::Map: return kinds & kSaveMap;
    case Kind::String:
      return (kinds & kSaveText) || ((kinds & kSaveWholeText) && isWholeText(value.asString()));
    case Kind::Null: return false;
  }
  return false;
}

const char* kindName(const engine::Value& value) {
  switch (value.kind()) {
    case Kind::Integer: return "an integer";
    case Kind::Double: return "a real";
    case Kind::Boolean: return "a boolean";
    case Kind::Vector: return "an array";
    case Kind::Map: return "a dict";
    case Kind::String: return "a text";
    case Kind::Null: return "nothing";
  }
  return "nothing";
}

// "" when the map has the keys; `where` names the map in the answer.
std::string checkKeys(const engine::ValueMap& map, const std::vector<SaveKey>& keys,
                      const std::string& where) {
  for (const SaveKey& key : keys) {
    auto found = map.find(key.key);
    // A null value counts as absent: it is fine under an optional key and reported as lacking
    // under a required one.
    if (found == map.end() || found->second.isNull()) {
      if (key.required) return where + " lacks \"" + key.key + "\"";
      continue;
    }
    if (!hasKind(found->second, key.kinds)) {
      return where + " holds " + kindName(found->second) + " under \"" + key.key +
             "\", of the wrong kind";
    }
  }
  return {};
}

std::string checkList(const engine::ValueMap& root, const SaveList& list) {
  auto found = root.find(list.key);
  if (found == root.end() || found->second.isNull()) {
    return list.required ? "the document lacks the list \"" + list.key + "\"" : std::string();
  }
  if (found->second.kind() != Kind::Vector) {
    return "the document holds " + std::string(kindName(found->second)) + " under \"" + list.key +
           "\" where a list belongs";
  }
  const engine::ValueVector& entries = found->second.asVector();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries are counted from 1 in the answer, so index 0 reads as "entry 1".
    std::string where = "entry " + std::to_string(i + 1) + " of \"" + list.key + "\"";
    if (!hasKind(entries[i], list.entryKinds)) {
      return where + " is " + kindName(entries[i]) + ", of the wrong kind";
    }
    // Only maps have keys to check; an entry of another permitted kind is finished here.
    if (entries[i].kind() != Kind::Map) continue;
    std::string broken = checkKeys(entries[i].asMap(), list.entryKeys, where);
    if (!broken.empty()) return broken;
  }
  return {};
}

}  // namespace

std::string SaveSchema::check(const engine::ValueMap& root) const {
  std::string broken = checkKeys(root, keys, "the document");
  for (size_t i = 0; broken.empty() && i < lists.size(); ++i)
    broken = checkList(root, lists[i]);
  return broken;
}
