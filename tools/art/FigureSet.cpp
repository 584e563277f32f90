/*
 * Lays the added cells out on one sheet and writes them with their animations as a pair of files.
 * Tracks name cells, and addAnimation turns each name into an index into cells_, so cells come
 * first and keep their order. write then places the cells, draws them, writes the animation file
 * and queues the sheet.
 */
#include "FigureSet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/anim/AnimationWriter.h"

namespace art {

FigureSet::FigureSet(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {}

void FigureSet::addAnimation(const std::string& name, int frames, float fps,
                             std::vector<Track> tracks) {
  engine::anim::Animation animation;
  animation.name = name;
  animation.frameCount = frames;
  animation.fps = fps;
  for (Track& track : tracks) {
    auto found = std::find_if(cells_.begin(), cells_.end(),
                              [&](const CellArt& art) { return art.name == track.cell; });
    // An unknown cell becomes an out-of-range index, which the writer refuses.
    int cell = static_cast<int>(found - cells_.begin());
    animation.parts.push_back({track.part, cell, std::move(track.keys)});
  }
  animations_.push_back(std::move(animation));
}

bool FigureSet::write(const std::string& outDir, SaveQueue& saves) {
  // Shelf packing in rows of at most 1024 pixels, with a gap so that
  // filtering never bleeds one cell into the next.
  const int maxRow = 1024, gap = 2;
  int x = 0, y = 0, rowHigh = 0, sheetWide = 1;
  engine::anim::AnimationFile file;
  file.image = name_ + ".png";
  file.density = 1.0f;
  for (const CellArt& art : cells_) {
    // A cell may end exactly at 1024: at x = 1000 a width of 24 stays and 25 wraps. Testing x > 0
    // lets a wider cell open a row without leaving an empty one.
    if (x > 0 && x + art.w > maxRow) x = 0, y += rowHigh + gap, rowHigh = 0;
    file.cells.push_back({art.name, engine::Rect(x, y, art.w, art.h), {art.pivotX, art.pivotY}});
    x += art.w + gap;
    rowHigh = std::max(rowHigh, art.h);
    sheetWide = std::max(sheetWide, x);
  }
  file.animations = animations_;
  Canvas sheet(sheetWide, y + rowHigh);
  // Drawing waits for a second pass because the canvas size is known once every cell is placed.
  // cells_ and file.cells share indices.
  for (size_t i = 0; i < cells_.size(); ++i) {
    cells_[i].draw(sheet, file.cells[i].rect.origin.x, file.cells[i].rect.origin.y);
  }
  std::string error;
  std::string text = engine::anim::writeAnimationFile(file, &error);
  std::filesystem::path dir = std::filesystem::path(outDir) / folder_ / name_;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = !text.empty();
  if (ok) {
    std::ofstream out(dir / (name_ + ".ssbp"), std::ios::binary | std::ios::trunc);
    out << text;
    ok = static_cast<bool>(out);
  }
  if (ok) {
    // The sheet is queued after the animation file succeeds, so a refused set queues no picture.
    saves.add(std::move(sheet), (dir / file.image).string());
  } else {
    std::fprintf(stderr, "art: cannot write %s %s\n", (dir / name_).string().c_str(),
                 error.c_str());
  }
  return ok;
}

}  // namespace art
