// The SDL textures behind engine textures, for one SDL renderer.
//
// An engine Texture never changes after it is made, so its SDL texture is
// uploaded the first time it is drawn and kept, keyed by the texture's id,
// for as long as the engine texture lives: sweep() releases the SDL textures
// whose engine texture has gone. A file that cannot be decoded, or pixels of
// the wrong length, is logged once and then draws nothing. Every texture is
// made in the pixel format given at construction (the render target's), so
// drawing never converts pixels on the way. An upload also records the
// image's shape: the rectangle holding every pixel that is not fully
// transparent, and the longest band of its rows that is fully opaque, which
// lets the renderer skip what cannot show and copy what hides everything
// under it instead of blending.
// Textures are streaming ones: on the software renderer a lock hands out
// their pixels as they are, which the renderer's own drawing reads.
// The store must be destroyed before its renderer. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class SdlTextureStore {
 public:
  SdlTextureStore(SDL_Renderer* renderer, Uint32 pixelFormat)
      : renderer_(renderer), pixelFormat_(pixelFormat) {}
  ~SdlTextureStore();
  SdlTextureStore(const SdlTextureStore&) = delete;
  SdlTextureStore& operator=(const SdlTextureStore&) = delete;

  struct Uploaded {
    SDL_Texture* sdl = nullptr;  // null: cannot be made, do not retry
    bool opaque = false;         // every pixel has full alpha
    // Pixels outside `visible` are fully transparent; inside it, the rows
    // from opaqueTop up to (not including) opaqueBottom are fully opaque.
    SDL_Rect visible{};
    int opaqueTop = 0, opaqueBottom = 0;
  };

  // The SDL texture for `texture`, uploading it if needed; its `sdl` is null
  // when it cannot be made (logged once per texture).
  Uploaded get(const std::shared_ptr<const Texture>& texture);
  // Releases the SDL textures of engine textures that no longer exist.
  void sweep();
  // Releases every SDL texture (before the renderer goes).
  void clear();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    Uploaded uploaded;
  };

  Uploaded upload(const Texture& texture) const;

  SDL_Renderer* renderer_;
  Uint32 pixelFormat_;
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace engine
