// One generated animation set being built: the pictures of its sheet and its
// animations, written together as "<folder>/<name>/<name>.ssbp" and
// "<folder>/<name>/<name>.png" (density 1: one sheet pixel per point).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "SaveQueue.h"
#include "engine/anim/AnimationFile.h"

namespace art {

// One picture of a sheet: its size, pivot (pixels from its top left) and how
// to draw it with its top left corner at (x, y).
struct CellArt {
  std::string name;
  int w, h;
  float pivotX, pivotY;
  std::function<void(Canvas&, float x, float y)> draw;
};

// A part of an animation: which cell it shows and its keys.
struct Track {
  std::string part;
  std::string cell;
  std::vector<engine::anim::Key> keys;
};

inline engine::anim::Key key(int frame, float x, float y, float rotation = 0, float sx = 1,
                             float sy = 1, float opacity = 255) {
  return engine::anim::Key{frame, engine::anim::Pose{{x, y}, rotation, {sx, sy}, opacity}};
}

class FigureSet {
 public:
  FigureSet(std::string folder, std::string name);

  void addCell(CellArt art) { cells_.push_back(std::move(art)); }
  // Tracks name cells added before.
  void addAnimation(const std::string& name, int frames, float fps, std::vector<Track> tracks);

  // Packs the cells into a sheet, draws it, writes the animation file below
  // outDir and hands the sheet to `saves`; false (with a message on
  // standard error) when the animation file cannot be written.
  bool write(const std::string& outDir, SaveQueue& saves);

 private:
  std::string folder_;
  std::string name_;
  std::vector<CellArt> cells_;
  std::vector<engine::anim::Animation> animations_;
};

}  // namespace art
