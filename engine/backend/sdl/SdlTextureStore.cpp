#include "engine/backend/sdl/SdlTextureStore.h"

#include <SDL_image.h>

#include <cstring>
#include <string>

#include "engine/backend/sdl/SdlSurface.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

SurfacePtr surfaceFor(const Texture& texture) {
  if (!texture.path().empty()) {
    SurfacePtr loaded(IMG_Load(texture.path().c_str()));
    if (!loaded)
      logWarning("SdlTextureStore: cannot decode \"" + texture.path() + "\": " + IMG_GetError());
    return loaded;
  }
  // An empty texture (the engine refused its pixels and said so) draws nothing.
  if (texture.widthInPixels() <= 0 || texture.heightInPixels() <= 0) return nullptr;
  const size_t expected = static_cast<size_t>(texture.widthInPixels()) *
                          static_cast<size_t>(texture.heightInPixels()) * 4;
  if (texture.pixels().size() != expected) {
    logWarning("SdlTextureStore: pixel texture of " + std::to_string(texture.widthInPixels()) +
               "x" + std::to_string(texture.heightInPixels()) + " has " +
               std::to_string(texture.pixels().size()) + " bytes; not drawn");
    return nullptr;
  }
  // SDL only reads the pixels while copying them into the new texture.
  void* pixels = const_cast<uint8_t*>(texture.pixels().data());
  return SurfacePtr(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.widthInPixels(), texture.heightInPixels(),
                                         32, texture.widthInPixels() * 4, SDL_PIXELFORMAT_RGBA32));
}

// Whether every pixel of a 32-bit surface with an alpha channel has full
// alpha (a colour key makes some pixels transparent, so such a surface never
// counts as opaque).
bool fullyOpaque(SDL_Surface& surface) {
  const Uint32 alpha = surface.format->Amask;
  if (surface.format->BytesPerPixel != 4 || alpha == 0 || SDL_HasColorKey(&surface)) return false;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(surface.pixels) + static_cast<size_t>(y) * surface.pitch;
    for (int x = 0; x < surface.w; ++x) {
      Uint32 pixel;
      std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, sizeof pixel);
      if ((pixel & alpha) != alpha) return false;
    }
  }
  return true;
}

}  // namespace

SdlTextureStore::~SdlTextureStore() {
  clear();
}

void SdlTextureStore::clear() {
  for (auto& [id, entry] : entries_) {
    if (entry.uploaded.sdl) SDL_DestroyTexture(entry.uploaded.sdl);
  }
  entries_.clear();
}

SdlTextureStore::Uploaded SdlTextureStore::get(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return {};
  auto found = entries_.find(texture->id());
  if (found != entries_.end()) return found->second.uploaded;
  const Uploaded made = upload(*texture);
  entries_.emplace(texture->id(), Entry{texture, made});
  return made;
}

SdlTextureStore::Uploaded SdlTextureStore::upload(const Texture& texture) const {
  SurfacePtr surface = surfaceFor(texture);
  if (surface && surface->format->format != pixelFormat_) {
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), pixelFormat_, 0));
    if (!surface)
      logWarning(std::string("SdlTextureStore: cannot convert a texture: ") + SDL_GetError());
  }
  if (!surface) return {};
  SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, surface.get());
  if (!made) {
    logWarning(std::string("SdlTextureStore: cannot upload a texture: ") + SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  return {made, fullyOpaque(*surface)};
}

void SdlTextureStore::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.uploaded.sdl) SDL_DestroyTexture(it->second.uploaded.sdl);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
