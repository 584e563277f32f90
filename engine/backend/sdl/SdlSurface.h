// An owning handle for SDL surfaces, so every early return frees them.
#pragma once

#include <SDL.h>

#include <memory>

namespace engine {

struct SdlSurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceFree>;

}  // namespace engine
