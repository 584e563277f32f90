// The registry of sprite-animation files, by data-set name.
//
// Game code registers an animation file once (typically "ss/chara1/chara1.ssbp"
// under the data set "chara1") and later creates players for that data set.
// Contract:
// - add resolves the path through the search paths, reads and parses the
//   file and keeps it under the name. A missing or damaged file registers
//   nothing, logs one line and returns false; the game goes on without that
//   animation (a player for it shows nothing). A failed re-registration
//   keeps the data set that was there. Players already made keep the data
//   they were made with, even after removeData.
// - Registering a name again with the same path is a no-op that returns true;
//   with another path it replaces the data set.
// - The effect buffer size is a hint kept for the players (the number of
//   effect particles they may keep alive at once).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SingletonRegistry.h"

namespace engine::anim {

struct AnimationFile;

class AnimationLibrary {
 public:
  static constexpr int kDefaultReservedEffects = 1024;

  static AnimationLibrary& getInstance() { return Singleton<AnimationLibrary>::instance(); }

  ~AnimationLibrary();
  AnimationLibrary(const AnimationLibrary&) = delete;
  AnimationLibrary& operator=(const AnimationLibrary&) = delete;

  bool add(const std::string& dataSetName, const std::string& path);
  bool hasData(const std::string& dataSetName) const;
  void removeData(const std::string& dataSetName);
  // The path a data set was registered with, or "" when it is unknown.
  std::string pathOf(const std::string& dataSetName) const;
  // Names in order of registration.
  std::vector<std::string> dataSetNames() const;
  // The parsed file of a data set, or null.
  std::shared_ptr<const AnimationFile> find(const std::string& dataSetName) const;

  void reserveEffects(int size) { reservedEffects_ = size > 0 ? size : 0; }
  int reservedEffects() const { return reservedEffects_; }

 private:
  friend class Singleton<AnimationLibrary>;
  AnimationLibrary();

  struct Entry {
    std::string path;
    std::shared_ptr<const AnimationFile> file;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::string> order_;
  int reservedEffects_ = kDefaultReservedEffects;
};

}  // namespace engine::anim
