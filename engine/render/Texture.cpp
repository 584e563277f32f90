/*
 * Builds textures through two factories that settle the dimensions before the private constructor
 * runs. A file texture carries a path and no pixels, while a memory texture carries pixels and an
 * empty path. Both draw their id from one counter.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Atomic, so textures made on different threads still get distinct ids; the first is 1.
uint64_t nextTextureId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Texture::Texture(std::string path, std::vector<uint8_t> pixels, int wide, int high)
    : id_(nextTextureId()),
      path_(std::move(path)),
      pixels_(std::move(pixels)),
      wide_(wide),
      high_(high) {}

std::shared_ptr<Texture> Texture::fromFile(std::string fullPath, int widthInPixels,
                                           int heightInPixels) {
  // One negative side zeroes both, so no half-valid size remains.
  if (widthInPixels < 0 || heightInPixels < 0) widthInPixels = heightInPixels = 0;
  return std::shared_ptr<Texture>(
      new Texture(std::move(fullPath), {}, widthInPixels, heightInPixels));
}

std::shared_ptr<Texture> Texture::fromPixels(std::vector<uint8_t> rgba, int widthInPixels,
                                             int heightInPixels) {
  // A backend uploads wide × high × 4 bytes from the buffer; a buffer of any
  // other size would be read out of bounds, so it becomes an empty texture.
  const bool sane = widthInPixels > 0 && heightInPixels > 0 && rgba.size() % 4 == 0 &&
                    rgba.size() / 4 == static_cast<uint64_t>(widthInPixels) * heightInPixels;
  // For example, 12 bytes make 3 pixels and fail a 2 x 2 image, which needs 4. An intentionally
  // empty 0 x 0 texture takes this path too, but without the warning.
  if (!sane) {
    if (widthInPixels != 0 || heightInPixels != 0 || !rgba.empty()) {
      logWarning("Texture: " + std::to_string(rgba.size()) + " bytes do not make a " +
                 std::to_string(widthInPixels) + " x " + std::to_string(heightInPixels) +
                 " RGBA image; texture left empty");
    }
    rgba.clear();
    widthInPixels = heightInPixels = 0;
  }
  return std::shared_ptr<Texture>(new Texture({}, std::move(rgba), widthInPixels, heightInPixels));
}

}  // namespace engine
