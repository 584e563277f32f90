/*
 * Turns image names into shared textures, taking each size from the first 24 bytes of the PNG.
 * load resolves the name, looks in the cache and only then opens the file. The cache is keyed by
 * full path, so two names that lead to one file share a texture, while reported_ is keyed by the
 * name as asked for.
 */
#include "engine/scene/Textures.h"

#include <array>
#include <cstring>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<PngPixelSize> readPngPixelSize(const std::string& fullPath) {
  // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width
  // (4), height (4), all big-endian.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::array<unsigned char, 24> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  if (in.gcount() != static_cast<std::streamsize>(header.size())) return std::nullopt;
  if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
  if (std::memcmp(header.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  const uint32_t wide = readBigEndian32(header.data() + 16);
  const uint32_t high = readBigEndian32(header.data() + 20);
  // Tested while still unsigned, so 0xFFFFFFFF is refused here instead of becoming -1 in the casts
  // below.
  if (wide == 0 || high == 0 || wide > kMaxPngSide || high > kMaxPngSide) return std::nullopt;
  return PngPixelSize{static_cast<int>(wide), static_cast<int>(high)};
}

std::shared_ptr<const Texture> Textures::load(std::string_view file) {
  const std::string fullPath = Files::getInstance().resolveRemembered(file);
  if (fullPath.empty()) {
    // insert reports true only for a new name, and clear leaves this set alone, so a name that
    // failed once stays silent on later failures of either kind.
    if (reported_.insert(std::string(file)).second) {
      logWarning("Textures: image \"" + std::string(file) + "\" not found");
    }
    return nullptr;
  }
  if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second;
  const auto size = readPngPixelSize(fullPath);
  if (!size) {
    if (reported_.insert(std::string(file)).second) {
      logWarning("Textures: \"" + fullPath + "\" is not a usable PNG image");
    }
    return nullptr;
  }
  std::shared_ptr<const Texture> texture = Texture::fromFile(fullPath, size->wide, size->high);
  textures_.emplace(fullPath, texture);
  return texture;
}

std::shared_ptr<const Texture> Textures::find(const std::string& fullPath) const {
  auto it = textures_.find(fullPath);
  return it == textures_.end() ? nullptr : it->second;
}

void Textures::dropUnused() {
  // A count of 1 means the map holds the only reference; a texture still held elsewhere stays.
  std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
