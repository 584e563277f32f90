/*
 * Checks the parsed contents of a sprite-animation file and answers questions about them: the pose
 * of a part at a frame, and lookups by name. Validation goes from the sheet through the cells to
 * the animations with their parts and keys, and returns the first fault as text. Pose lookup
 * relies on the key order checked there, so a file built or changed in code has to pass validate()
 * before its poses are asked for.
 */
#include "engine/anim/AnimationFile.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine::anim {

namespace {

float lerp(float from, float to, float t) {
  return from + (to - from) * t;
}

Pose interpolate(const Pose& from, const Pose& to, float t) {
  Pose pose;
  pose.position = {lerp(from.position.x, to.position.x, t),
                   lerp(from.position.y, to.position.y, t)};
  // Angles are blended as plain numbers, not by the shorter way round: halfway from 350 to 10 is
  // 180.
  pose.rotation = lerp(from.rotation, to.rotation, t);
  pose.scale = {lerp(from.scale.x, to.scale.x, t), lerp(from.scale.y, to.scale.y, t)};
  pose.opacity = lerp(from.opacity, to.opacity, t);
  return pose;
}

bool finite(float v) {
  return std::isfinite(v);
}

std::string validatePose(const Pose& pose) {
  if (!finite(pose.position.x) || !finite(pose.position.y) || !finite(pose.rotation) ||
      !finite(pose.scale.x) || !finite(pose.scale.y) || !finite(pose.opacity)) {
    return "a key has a number that is not finite";
  }
  if (pose.opacity < 0.0f || pose.opacity > 255.0f) return "a key's opacity is outside 0 … 255";
  return "";
}

std::string validatePart(const Part& part, const Animation& animation, size_t cellCount) {
  const std::string where = "part " + part.name + " of " + animation.name + ": ";
  if (!isValidName(part.name)) return "a part of " + animation.name + " has a bad name";
  if (part.cell < 0 || static_cast<size_t>(part.cell) >= cellCount) return where + "no such cell";
  if (part.keys.empty()) return where + "no keys";
  // Starting at -1 lets the first key lie on frame 0. An equal frame is refused too, because
  // poseAt divides by the distance between neighbouring keys.
  int previous = -1;
  for (const Key& key : part.keys) {
    if (key.frame < 0) return where + "a key lies before the first frame";
    if (key.frame <= previous) return where + "keys are not in increasing frame order";
    // Frames count from 0, so with a frameCount of 30 the last key may lie on 29.
    if (key.frame >= animation.frameCount) return where + "a key lies after the last frame";
    previous = key.frame;
    std::string fault = validatePose(key.pose);
    if (!fault.empty()) return where + fault;
  }
  return "";
}

std::string validateAnimation(const Animation& animation, size_t cellCount) {
  if (!isValidName(animation.name)) return "an animation has a bad name";
  if (animation.frameCount < 1 || animation.frameCount > AnimationFile::kMaxFrameCount) {
    return "animation " + animation.name + " has a bad frame count";
  }
  if (!finite(animation.fps) || animation.fps <= 0.0f || animation.fps > AnimationFile::kMaxFps) {
    return "animation " + animation.name + " has a bad frame rate";
  }
  for (const Part& part : animation.parts) {
    std::string fault = validatePart(part, animation, cellCount);
    if (!fault.empty()) return fault;
  }
  return "";
}

std::string validateCell(const Cell& cell) {
  const Rect& r = cell.rect;
  if (!isValidName(cell.name)) return "a cell has a bad name";
  if (!finite(r.origin.x) || !finite(r.origin.y) || !finite(r.size.width) ||
      !finite(r.size.height) || !finite(cell.pivot.x) || !finite(cell.pivot.y)) {
    return "cell " + cell.name + " has a number that is not finite";
  }
  if (r.origin.x < 0 || r.origin.y < 0 || r.size.width <= 0 || r.size.height <= 0) {
    return "cell " + cell.name + " has a bad rectangle";
  }
  return "";
}

}  // namespace

Pose Part::poseAt(float frame) const {
  if (keys.empty()) return Pose{};
  // Written as a negated comparison so that a NaN frame also ends here, with the first key's pose,
  // and does not reach the search.
  if (!(frame > static_cast<float>(keys.front().frame))) return keys.front().pose;
  if (frame >= static_cast<float>(keys.back().frame)) return keys.back().pose;
  // Finds the first key after frame; the two returns above ensure that it exists and has a key
  // before it. With keys at 10 and 20, frame 15 gives t = 0.5; exactly on a key, that key is
  // `before` and t is 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](float f, const Key& key) { return f < key.frame; });
  const Key& before = *(next - 1);
  float t = (frame - before.frame) / static_cast<float>(next->frame - before.frame);
  return interpolate(before.pose, next->pose, t);
}

const Animation* AnimationFile::findAnimation(const std::string& name) const {
  for (const Animation& animation : animations) {
    // The pointer leads into the animations vector, so it holds only as long as that vector is
    // neither changed nor destroyed.
    if (animation.name == name) return &animation;
  }
  return nullptr;
}

int AnimationFile::findCell(const std::string& name) const {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string AnimationFile::validate() const {
  if (!isSafeRelativePath(image)) return "the sheet name is missing or leaves the folder";
  if (!finite(density) || density <= 0.0f || density > kMaxDensity) return "bad sheet density";
  std::unordered_set<std::string> names;
  for (const Cell& cell : cells) {
    std::string fault = validateCell(cell);
    if (!fault.empty()) return fault;
    if (!names.insert(cell.name).second) return "cell " + cell.name + " is defined twice";
  }
  // A cell and an animation may share a name; each has to be unique only among its own kind.
  names.clear();
  for (const Animation& animation : animations) {
    std::string fault = validateAnimation(animation, cells.size());
    if (!fault.empty()) return fault;
    if (!names.insert(animation.name).second) {
      return "animation " + animation.name + " is defined twice";
    }
  }
  return "";
}

bool isValidName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // A plain char may be signed, which would make the bytes of non-ASCII UTF-8 characters
    // negative and have them refused as control characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool isSafeRelativePath(const std::string& path) {
  if (!isValidName(path) || path.front() == '/' || path.find('\\') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  // The <= gives a trailing slash its empty last segment: for "a/" the second round starts at 2,
  // the size, and returns false.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace engine::anim
