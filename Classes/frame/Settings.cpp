/*
 * Holds the settings in one in-memory map, filled when the singleton is constructed and changed
 * afterwards only through the two setters. The getters ask has() first, so the caller's fallback
 * stands in for a missing key and not for an odd value.
 */
#include "frame/Settings.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kFileName = "settings.plist";

// Reads one settings file into `values`, key by key over what is there.
void overlay(engine::ValueMap& values, const std::string& path) {
  engine::ValueMapRead read = engine::Files::getInstance().readValueMap(path);
  if (read.status == engine::ReadStatus::Damaged) {
    engine::logWarning("settings file " + path + " is damaged (" + read.error + "); ignored");
  }
  for (auto& [key, value] : read.map)
    values[key] = std::move(value);
}

}  // namespace

Settings& Settings::getInstance() {
  return engine::Singleton<Settings>::instance();
}

Settings::Settings() {
  auto& files = engine::Files::getInstance();
  for (const std::string& root : files.getContentRoots()) {
    std::string path = root + "/" + kFileName;
    if (files.fileExists(path)) {
      overlay(values_, path);
      // Only the first root that has the file counts; later roots are not merged in.
      break;
    }
  }
  std::string local = files.writableDir() + kFileName;
  // Read last so that its values win: packaged a=1, b=2 with a local b=3 gives a=1, b=3.
  if (files.fileExists(local)) overlay(values_, local);
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
  return has(key) ? engine::valueAt(values_, key).asString() : std::string(fallback);
}

// A value of another kind still goes through asDouble(), so callers that need a certain range must
// check the result.
double Settings::getDouble(std::string_view key, double fallback) const {
  return has(key) ? engine::valueAt(values_, key).asDouble() : fallback;
}

int Settings::getInt(std::string_view key, int fallback) const {
  return has(key) ? engine::valueAt(values_, key).asInt() : fallback;
}

bool Settings::has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Settings::set(std::string_view key, engine::Value value) {
  values_[std::string(key)] = std::move(value);
}

void Settings::setForTesting(std::string_view key, engine::Value value) {
  values_[std::string(key)] = std::move(value);
}
