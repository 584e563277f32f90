#include "engine/backend/sdl/SdlTextureStore.h"

#include <SDL_image.h>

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
  const size_t expected =
      static_cast<size_t>(texture.widthInPixels()) * static_cast<size_t>(texture.heightInPixels()) * 4;
  if (texture.pixels().size() != expected) {
    logWarning("SdlTextureStore: pixel texture of " + std::to_string(texture.widthInPixels()) + "x" +
               std::to_string(texture.heightInPixels()) + " has " +
               std::to_string(texture.pixels().size()) + " bytes; not drawn");
    return nullptr;
  }
  // SDL only reads the pixels while copying them into the new texture.
  void* pixels = const_cast<uint8_t*>(texture.pixels().data());
  return SurfacePtr(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.widthInPixels(), texture.heightInPixels(), 32,
                                         texture.widthInPixels() * 4, SDL_PIXELFORMAT_RGBA32));
}

}  // namespace

SdlTextureStore::~SdlTextureStore() {
  clear();
}

void SdlTextureStore::clear() {
  for (auto& [id, entry] : entries_) {
    if (entry.sdl) SDL_DestroyTexture(entry.sdl);
  }
  entries_.clear();
}

SDL_Texture* SdlTextureStore::get(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return nullptr;
  auto found = entries_.find(texture->id());
  if (found != entries_.end()) return found->second.sdl;
  SDL_Texture* made = upload(*texture);
  entries_.emplace(texture->id(), Entry{texture, made});
  return made;
}

SDL_Texture* SdlTextureStore::upload(const Texture& texture) const {
  SurfacePtr surface = surfaceFor(texture);
  if (!surface) return nullptr;
  SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, surface.get());
  if (!made) {
    logWarning(std::string("SdlTextureStore: cannot upload a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  return made;
}

void SdlTextureStore::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
