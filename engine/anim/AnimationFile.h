// The parsed form of one sprite-animation file: a sheet of image cells and
// named animations whose parts show those cells with keyframed poses.
//
// Units. Cell rectangles and pivots are in sheet pixels with the origin at the
// sheet's top left (y down), as image editors show them. A cell is drawn
// (pixel size / density) points large. Part positions are points in the
// player's space (origin at the player's position, y up); rotations are
// degrees, clockwise; opacity is 0 … 255.
//
// Time. An animation has frameCount frames shown at fps frames per second at
// playback step 1. A part's pose between two keys is interpolated linearly;
// before its first key it holds the first, after its last key the last.
//
// Every AnimationFile handed out by the reader has passed validation: cell
// indices are in range, keys are sorted by frame and inside the animation,
// every number is finite. Code that builds one by hand (the content
// generator) checks it with validate() before writing it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Geometry.h"

namespace engine::anim {

struct Cell {
  std::string name;
  Rect rect;    // in sheet pixels, origin top left
  Point pivot;  // in pixels from the cell's top left: the point placed at the part's position
};

struct Pose {
  Point position;
  float rotation = 0.0f;
  Point scale{1.0f, 1.0f};
  float opacity = 255.0f;
};

struct Key {
  int frame = 0;
  Pose pose;
};

struct Part {
  std::string name;
  int cell = 0;           // index into AnimationFile::cells
  std::vector<Key> keys;  // at least one, strictly increasing frames

  // The pose at a (possibly fractional) frame.
  Pose poseAt(float frame) const;
};

struct Animation {
  std::string name;  // "setname/anim", e.g. "chara1/stay"
  int frameCount = 1;
  float fps = 30.0f;
  std::vector<Part> parts;  // in drawing order: the first is drawn at the back
};

struct AnimationFile {
  static constexpr int kFormatVersion = 1;
  static constexpr int kMaxFrameCount = 100000;
  static constexpr float kMaxFps = 240.0f;
  static constexpr float kMaxDensity = 16.0f;

  std::string image;     // the sheet's file name, relative to the animation file's folder
  float density = 2.0f;  // sheet pixels per point
  std::vector<Cell> cells;
  std::vector<Animation> animations;

  // Filled by the loader, not part of the text: where the sheet was found
  // and the texture showing it (null when the sheet could not be found).
  std::string imageFullPath;
  std::shared_ptr<const Texture> texture;

  // The animation with that name, or null.
  const Animation* findAnimation(const std::string& name) const;
  int findCell(const std::string& name) const;  // index, or -1

  // "" when the contents are consistent, else what is wrong (first fault).
  std::string validate() const;
};

// True for a name usable as a cell, part or animation name: 1 … 200 visible
// characters without spaces.
bool isValidName(const std::string& name);
// True for a sheet name that stays inside the animation file's folder.
bool isSafeRelativePath(const std::string& path);

}  // namespace engine::anim
