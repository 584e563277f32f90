/*
 * Keeps parsed animation files in a map by data-set name, beside a vector that remembers the order
 * the map does not. Adding and removing keep the two in step, so both hold the same names. Files
 * are shared and read-only: replacing or removing an entry drops only the library's own reference.
 */
#include "engine/anim/AnimationLibrary.h"

#include <algorithm>

#include "engine/anim/AnimationReader.h"
#include "engine/core/Log.h"

namespace engine::anim {

AnimationLibrary::AnimationLibrary() = default;
AnimationLibrary::~AnimationLibrary() = default;

bool AnimationLibrary::add(const std::string& dataSetName, const std::string& path) {
  auto found = entries_.find(dataSetName);
  if (found != entries_.end() && found->second.path == path) return true;
  if (dataSetName.empty()) {
    logWarning("animation file " + path + " given no data-set name; not registered");
    return false;
  }
  std::string error;
  // Loaded before entries_ is touched, so a failure leaves the old entry in place.
  std::shared_ptr<const AnimationFile> file = loadAnimationFile(path, &error);
  if (!file) {
    // The comparison depends on the exact wording of the error; any other text is logged as
    // damage.
    logWarning("animation file " + path + " for " + dataSetName + " " +
               (error == "cannot be read" ? error : "is damaged: " + error));
    return false;
  }
  // A replaced data set keeps its old place in the order.
  if (found == entries_.end()) order_.push_back(dataSetName);
  entries_[dataSetName] = Entry{path, std::move(file)};
  return true;
}

bool AnimationLibrary::hasData(const std::string& dataSetName) const {
  return entries_.count(dataSetName) != 0;
}

void AnimationLibrary::removeData(const std::string& dataSetName) {
  if (entries_.erase(dataSetName) == 0) return;
  order_.erase(std::remove(order_.begin(), order_.end(), dataSetName), order_.end());
}

std::string AnimationLibrary::pathOf(const std::string& dataSetName) const {
  auto found = entries_.find(dataSetName);
  return found == entries_.end() ? std::string() : found->second.path;
}

std::vector<std::string> AnimationLibrary::dataSetNames() const {
  return order_;
}

std::shared_ptr<const AnimationFile> AnimationLibrary::find(const std::string& dataSetName) const {
  auto found = entries_.find(dataSetName);
  return found == entries_.end() ? nullptr : found->second.file;
}

}  // namespace engine::anim
