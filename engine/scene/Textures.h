// One shared Texture per image file.
//
// load resolves a resource name through the search paths (remembering where
// it was found, Files::resolveRemembered) and returns the texture for its
// full path, made once and shared by every caller. The image
// is not decoded: its pixel size comes from the PNG header, which is all the
// scene graph needs (layout, touch); the backend decodes on first draw.
// A name found nowhere, or a file that is not a PNG with a sane size, gives
// null and one log line per name (not per request, so a screen asking every
// frame does not flood the log). Misses are not remembered, so a file that
// appears later (downloaded content) is found on the next request.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/SingletonRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

// The pixel size in a PNG file's header.
struct PngPixelSize {
  int wide = 0;
  int high = 0;
};

// Reads the size from the signature and IHDR chunk at the start of the file:
// nullopt for a missing or unreadable file, another format, or a size of 0
// or beyond kMaxPngSide.
inline constexpr int kMaxPngSide = 32768;
std::optional<PngPixelSize> readPngPixelSize(const std::string& fullPath);

class Textures {
 public:
  static Textures& getInstance() { return Singleton<Textures>::instance(); }

  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  std::shared_ptr<const Texture> load(std::string_view file);
  // The cached texture for a full path, or null.
  std::shared_ptr<const Texture> find(const std::string& fullPath) const;
  // Forgets textures no sprite shows any more.
  void dropUnused();
  void clear() { textures_.clear(); }
  size_t size() const { return textures_.size(); }

 private:
  friend class Singleton<Textures>;
  Textures() = default;

  std::unordered_map<std::string, std::shared_ptr<const Texture>> textures_;
  std::unordered_set<std::string> reported_;  // names already logged as unusable
};

}  // namespace engine
