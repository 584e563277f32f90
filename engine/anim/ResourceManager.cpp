/*
 * Keeps a registry of animation data sets by name. entries_ holds the path and shared file object
 * for lookups, while order_ remembers the sequence of registration for listing. addData() and
 * removeData() must keep both holding the same names.
 */
#include "engine/anim/ResourceManager.h"

#include <algorithm>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine::anim {

// The parsed form of a file; filled in by the animation file reader.
struct AnimationFile {};

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

bool ResourceManager::addData(const std::string& dataSetName, const std::string& path) {
  auto found = entries_.find(dataSetName);
  if (found != entries_.end() && found->second.path == path) return true;
  // Read before anything is changed, so a failed replacement leaves the earlier entry in place.
  auto text = FileUtils::getInstance().getStringFromFile(path);
  if (!text) {
    logWarning("animation file " + path + " for " + dataSetName + " cannot be read");
    return false;
  }
  // Only a new name is appended. Adding a, b, then a again with another path keeps the order a, b.
  if (found == entries_.end()) order_.push_back(dataSetName);
  entries_[dataSetName] = Entry{path, std::make_shared<AnimationFile>()};
  return true;
}

bool ResourceManager::hasData(const std::string& dataSetName) const {
  return entries_.count(dataSetName) != 0;
}

// An unknown name is ignored. A file already handed out by find() stays alive while its holder
// keeps the shared pointer.
void ResourceManager::removeData(const std::string& dataSetName) {
  if (entries_.erase(dataSetName) == 0) return;
  order_.erase(std::remove(order_.begin(), order_.end(), dataSetName), order_.end());
}

std::string ResourceManager::pathOf(const std::string& dataSetName) const {
  auto found = entries_.find(dataSetName);
  return found == entries_.end() ? std::string() : found->second.path;
}

std::vector<std::string> ResourceManager::dataSetNames() const {
  return order_;
}

std::shared_ptr<const AnimationFile> ResourceManager::find(const std::string& dataSetName) const {
  auto found = entries_.find(dataSetName);
  return found == entries_.end() ? nullptr : found->second.file;
}

}  // namespace engine::anim
