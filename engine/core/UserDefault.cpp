/*
 * Keeps settings in an in-memory map that every read, change or write first fills from disk
 * through load(). Changes stay in memory until flush(), which either marks the store as pending or
 * goes straight to writeNow(). That one serializes the map, compares the text with lastWritten_
 * and replaces the file atomically only when they differ. A load that finds the file out of reach
 * sets writeBlocked_, which stops every later write.
 */
#include "engine/core/UserDefault.h"

#include <string>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/LastGoodCopy.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"

namespace engine {

UserDefault& UserDefault::getInstance() {
  return Singleton<UserDefault>::instance();
}

const std::string& UserDefault::path() {
  if (path_.empty()) path_ = Files::getInstance().writableDir() + "UserDefault.plist";
  return path_;
}

void UserDefault::load() {
  if (loaded_) return;
  // Set before reading, so a failed load is not tried again and later calls work on the empty map.
  loaded_ = true;
  const std::string& file = path();
  removeStaleTemporaries(file);
  DocumentLoad read = loadWithLastGoodCopy(file, "user defaults");
  switch (read.outcome) {
    case DocumentOutcome::Loaded:
    case DocumentOutcome::Restored:
      values_ = std::move(read.map);
      // Serialized afresh instead of keeping the file's own text, so a file that differs only in
      // layout does not count as changed.
      lastWritten_ = plist::serialize(values_);
      return;
    case DocumentOutcome::Missing:
    case DocumentOutcome::Rebuild: return;
    case DocumentOutcome::Unreadable:
    case DocumentOutcome::Stuck:
      // What the player set is out of reach, not gone: never written over.
      writeBlocked_ = true;
      return;
  }
}

int UserDefault::getInt(std::string_view key, int fallback) {
  load();
  // Only a missing or null value gives the fallback. A value of another kind is converted: the
  // text "12" reads as 12, and "abc" as 0, not as the fallback.
  const Value& value = valueAt(values_, key);
  return value.isNull() ? fallback : value.asInt();
}

double UserDefault::getDouble(std::string_view key, double fallback) {
  load();
  const Value& value = valueAt(values_, key);
  return value.isNull() ? fallback : value.asDouble();
}

bool UserDefault::getBool(std::string_view key, bool fallback) {
  load();
  const Value& value = valueAt(values_, key);
  return value.isNull() ? fallback : value.asBool();
}

std::string UserDefault::getString(std::string_view key, std::string_view fallback) {
  load();
  const Value& value = valueAt(values_, key);
  return value.isNull() ? std::string(fallback) : value.asString();
}

bool UserDefault::hasKey(std::string_view key) {
  load();
  return values_.find(key) != values_.end();
}

void UserDefault::set(std::string_view key, Value value) {
  load();
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

void UserDefault::setInt(std::string_view key, int value) {
  set(key, Value(value));
}
void UserDefault::setDouble(std::string_view key, double value) {
  set(key, Value(value));
}
void UserDefault::setBool(std::string_view key, bool value) {
  set(key, Value(value));
}
void UserDefault::setString(std::string_view key, std::string_view value) {
  set(key, Value(value));
}

void UserDefault::erase(std::string_view key) {
  load();
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

bool UserDefault::flush() {
  if (writeBehind_) {
    pending_ = true;
    return true;
  }
  return writeNow();
}

bool UserDefault::writeNow() {
  pending_ = false;
  // Must come before the checks below: it sets writeBlocked_, and without it a store not yet read
  // would be written out as an empty map.
  load();
  if (writeBlocked_ || !Files::getInstance().unreadableFiles().empty()) return false;
  std::string text = plist::serialize(values_);
  // Empty text means the map could not be serialized; writing it would replace a good file with
  // nothing.
  if (text.empty()) return false;
  if (text == lastWritten_) return true;
  const std::string& file = path();
  size_t slash = file.rfind('/');
  // Only the directory part is created: "/a/b/UserDefault.plist" gives "/a/b". A slash at position
  // 0 means the root, which needs no creating.
  if (slash != std::string::npos && slash > 0) {
    Files::getInstance().makeDirs(file.substr(0, slash));
  }
  AtomicWriteOptions options;
  options.keepPrevious = true;
  if (!writeFileAtomically(file, text, options).ok) return false;
  // Updated only after a successful write, so a failed one is not mistaken for unchanged text next
  // time.
  lastWritten_ = std::move(text);
  return true;
}

}  // namespace engine
