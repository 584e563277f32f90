/*
 * Turns engine textures into SDL textures on first request and hands the cached result back
 * afterwards. A request that misses the cache gets a surface from a file or from memory, converts
 * it to the store's pixel format, copies it into a texture and measures where its pixels are
 * transparent or opaque. The outcome is cached by texture id even when it failed. Entries hold
 * only a weak reference to the engine texture, so the cache never keeps one alive, and sweeping
 * finds the dead ones.
 */
#include "engine/backend/sdl/SdlTextureStore.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/backend/sdl/SdlSurface.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A non-empty path wins over in-memory pixels. For in-memory pixels the surface borrows the
// texture's bytes and freeing it leaves them alone, so it must not outlive `texture`.
SurfacePtr surfaceFor(const Texture& texture) {
  if (!texture.path().empty()) {
    SurfacePtr loaded(IMG_Load(texture.path().c_str()));
    if (!loaded)
      logWarning("SdlTextureStore: cannot decode \"" + texture.path() + "\": " + IMG_GetError());
    return loaded;
  }
  // An empty texture (the engine refused its pixels and said so) draws nothing.
  if (texture.widthInPixels() <= 0 || texture.heightInPixels() <= 0) return nullptr;
  // The widening comes before the multiplication, so large sizes don't overflow int. A 2 x 3 image
  // needs 24 bytes; with fewer, SDL would read past the end of the buffer.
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

// The shape of a surface's pixels (SdlTextureStore::Uploaded). Only 32-bit
// surfaces with an alpha channel and no colour key (which makes pixels
// transparent another way) are looked into; any other counts as visible
// everywhere and opaque nowhere.
void measureShape(const SDL_Surface& surface, SdlTextureStore::Uploaded& shape) {
  shape.visible = {0, 0, surface.w, surface.h};
  shape.opaqueTop = shape.opaqueBottom = 0;
  const Uint32 alpha = surface.format->Amask;
  if (surface.format->BytesPerPixel != 4 || alpha == 0 ||
      SDL_HasColorKey(const_cast<SDL_Surface*>(&surface)))
    return;
  // The alpha bits stay unshifted: 0 means fully transparent, and a value equal to the mask means
  // fully opaque. Rows are stepped by pitch because they may be padded.
  auto pixelAt = [&](int x, int y) {
    Uint32 pixel;
    std::memcpy(&pixel,
                static_cast<const uint8_t*>(surface.pixels) +
                    static_cast<size_t>(y) * surface.pitch + static_cast<size_t>(x) * 4,
                sizeof pixel);
    return pixel & alpha;
  };
  // The bounds start inside out, so an image with no visible pixel leaves x1 at 0 and is caught
  // below. Right and bottom are exclusive: visible pixels at (3,1) and (5,4) give {3, 1, 3, 4}.
  int x0 = surface.w, x1 = 0, y0 = surface.h, y1 = 0;
  for (int y = 0; y < surface.h; ++y) {
    for (int x = 0; x < surface.w; ++x) {
      if (pixelAt(x, y) == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  }
  if (x1 <= x0) {
    shape.visible = {0, 0, 0, 0};
    return;
  }
  shape.visible = {x0, y0, x1 - x0, y1 - y0};
  int runStart = y0;
  // The extra pass at y1 counts as a non-opaque row and closes a run reaching the bottom. With y0
  // = 2, y1 = 10 and only row 5 not opaque, run 2-5 (length 3) loses to 6-10 (length 4). On a tie
  // the upper run stays.
  for (int y = y0; y <= y1; ++y) {
    bool opaqueRow = y < y1;
    for (int x = x0; opaqueRow && x < x1; ++x)
      opaqueRow = pixelAt(x, y) == alpha;
    if (opaqueRow) continue;
    if (y - runStart > shape.opaqueBottom - shape.opaqueTop) {
      shape.opaqueTop = runStart;
      shape.opaqueBottom = y;
    }
    runStart = y + 1;
  }
  shape.opaque = x0 == 0 && y0 == 0 && x1 == surface.w && y1 == surface.h && shape.opaqueTop == 0 &&
                 shape.opaqueBottom == surface.h;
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
  // Failed uploads are stored too, with a null `sdl`, which is what stops a retry and a repeated
  // log line on every draw.
  entries_.emplace(texture->id(), Entry{texture, made});
  return made;
}

SdlTextureStore::Uploaded SdlTextureStore::upload(const Texture& texture) const {
  SurfacePtr surface = surfaceFor(texture);
  if (surface && surface->format->format != pixelFormat_) {
    // The conversion finishes before reset frees the old surface, and its result owns its own
    // pixels.
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), pixelFormat_, 0));
    if (!surface)
      logWarning(std::string("SdlTextureStore: cannot convert a texture: ") + SDL_GetError());
  }
  if (!surface) return {};
  // Streaming, so that the renderer's own drawing can read the pixels.
  SDL_Texture* made = SDL_CreateTexture(renderer_, pixelFormat_, SDL_TEXTUREACCESS_STREAMING,
                                        surface->w, surface->h);
  if (made && SDL_UpdateTexture(made, nullptr, surface->pixels, surface->pitch) != 0) {
    SDL_DestroyTexture(made);
    made = nullptr;
  }
  if (!made) {
    logWarning(std::string("SdlTextureStore: cannot upload a texture: ") + SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  Uploaded uploaded;
  uploaded.sdl = made;
  // Measured after conversion, so the alpha mask is that of the store's format rather than the
  // file's.
  measureShape(*surface, uploaded);
  return uploaded;
}

void SdlTextureStore::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.uploaded.sdl) SDL_DestroyTexture(it->second.uploaded.sdl);
      // erase returns the following entry, so the iterator advances by hand only when nothing was
      // removed.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
