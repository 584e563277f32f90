#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {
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

std::shared_ptr<Texture> Texture::fromFile(std::string fullPath, int pixelsWide, int pixelsHigh) {
  return std::shared_ptr<Texture>(new Texture(std::move(fullPath), {}, pixelsWide, pixelsHigh));
}

std::shared_ptr<Texture> Texture::fromPixels(std::vector<uint8_t> rgba, int pixelsWide,
                                             int pixelsHigh) {
  return std::shared_ptr<Texture>(new Texture({}, std::move(rgba), pixelsWide, pixelsHigh));
}

}  // namespace engine
