/*
 * Keeps the scheduled notifications in a map and mirrors it to a property list. The constructor
 * loads the file once; after that the map leads, and schedule() and cancel() change it first and
 * then let save() rewrite the whole file. Entries are checked one by one on loading, so a bad one
 * does not cost the others.
 */
#include "host/NotificationStore.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"

namespace {

constexpr const char* kRootKey = "notifications";

// The id written as a key, or nullopt when the key is not exactly a decimal
// integer.
std::optional<int> idFromKey(const std::string& key) {
  int id = engine::parseLeadingInt(key);
  // std::to_string writes no leading zero or plus sign, so "07" and "7x" are refused whatever the
  // parse made of them, and two different keys cannot load onto one id.
  if (std::to_string(id) != key) return std::nullopt;
  return id;
}

std::optional<LocalNotification> notificationFrom(const engine::Value& value) {
  if (value.kind() != engine::Value::Type::Map) return std::nullopt;
  const engine::ValueMap& entry = value.asMap();
  const engine::Value& text = engine::valueAt(entry, "text");
  const engine::Value& due = engine::valueAt(entry, "due");
  if (text.kind() != engine::Value::Type::String) return std::nullopt;
  double dueTime = due.asDouble();
  // The bounds come before the cast, because converting a NaN, an infinity or a value too large
  // for int64_t is undefined.
  if (!std::isfinite(dueTime) || dueTime < 0 || dueTime > 9.0e15) return std::nullopt;
  return LocalNotification{text.asString(), static_cast<int64_t>(dueTime)};
}

}  // namespace

NotificationStore::NotificationStore(std::string path) : path_(std::move(path)) {
  load();
}

void NotificationStore::load() {
  auto& files = engine::Files::getInstance();
  engine::ValueMapRead read = files.readValueMap(path_);
  if (read.status == engine::ReadStatus::Missing) return;
  if (read.status == engine::ReadStatus::Damaged) {
    engine::logWarning("host: notifications file damaged (" + read.error + "), kept aside");
    // Moved away from path_, so the next save() does not write over the damaged file.
    files.renameFile(path_, path_ + ".damaged");
    return;
  }
  for (const auto& [key, value] : engine::valueAt(read.map, kRootKey).asMap()) {
    std::optional<int> id = idFromKey(key);
    std::optional<LocalNotification> notification = notificationFrom(value);
    if (!id || !notification) {
      engine::logWarning("host: skipped a malformed notification entry");
      continue;
    }
    notifications_[*id] = std::move(*notification);
  }
}

void NotificationStore::save() const {
  engine::ValueMap entries;
  for (const auto& [id, notification] : notifications_) {
    engine::ValueMap entry;
    entry["text"] = engine::Value(notification.text);
    entry["due"] = engine::Value(static_cast<double>(notification.dueTime));
    entries[std::to_string(id)] = engine::Value(std::move(entry));
  }
  engine::ValueMap root;
  root[kRootKey] = engine::Value(std::move(entries));
  auto& files = engine::Files::getInstance();
  files.makeDirs(std::filesystem::path(path_).parent_path().string());
  // After a failed write the map keeps its change, and the next save() tries again with all
  // entries.
  if (!files.writeValueMap(root, path_)) {
    engine::logWarning("host: could not write the notifications file");
  }
}

void NotificationStore::schedule(int id, std::string text, int64_t dueTime) {
  notifications_[id] = LocalNotification{std::move(text), dueTime};
  save();
}

bool NotificationStore::cancel(int id) {
  if (notifications_.erase(id) == 0) return false;
  save();
  return true;
}
