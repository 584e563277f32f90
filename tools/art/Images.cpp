/*
 * Gathers the fixed and per-id pictures into one list, then draws each on its own canvas and
 * queues it for saving under its name.
 */
#include "Images.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "ImageList.h"
#include "Palette.h"

namespace art {

uint32_t stableHash(const std::string& text) {
  uint32_t h = 2166136261u;
  // Unsigned, so bytes above 127 hash alike whether or not plain char is signed.
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

int writeImages(const std::string& imagesDir, TTF_Font* font, const IdsByColumn& ids,
                SaveQueue& saves) {
  std::vector<Image> images;
  addFixedImages(images, font);
  addIdPictures(images, ids, font);
  for (const Image& image : images) {
    std::filesystem::path path = std::filesystem::path(imagesDir) / image.name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    Canvas canvas(static_cast<int>(std::lround(image.w * kScale)),
                  static_cast<int>(std::lround(image.h * kScale)));
    image.draw(canvas);
    // The canvas is moved away here, so drawing must be finished.
    saves.add(std::move(canvas), path.string());
  }
  return static_cast<int>(images.size());
}

}  // namespace art
