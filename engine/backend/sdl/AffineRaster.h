// Draws a part of an image placed by any affine map (turned, skewed,
// scaled, mirrored) onto a block of 32-bit pixels, one target row at a time.
//
// Every target pixel of a rectangle is inverse-mapped, at its centre, into
// the image: where it falls inside the drawn part, the image's pixel there
// (the nearest one, or the four around it weighed by distance), tinted and
// faded by the draw's colour, is blended onto it (PixelBlend.h); elsewhere,
// and where the image is fully transparent, it is left as it is.
//
// Both pixel blocks hold 32-bit pixels in one format whose alpha is the top
// byte; the colour channels are treated alike, whatever their order.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

struct AffineImage {
  const uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes per row
  int width = 0, height = 0;
};

struct AffineDraw {
  // Image coordinates (pixels, y down) under the centre of target pixel
  // (x, y): u = u0 + x * dudx + y * dudy, v = v0 + x * dvdx + y * dvdy.
  double u0 = 0, v0 = 0, dudx = 1, dvdx = 0, dudy = 0, dvdy = 1;
  // The drawn part of the image (image pixels): a target pixel shows the
  // image when its centre maps inside it.
  SDL_FRect part{};
  bool smooth = false;  // weigh the four nearest pixels, else take the nearest
  // The draw's colour and alpha, packed in the pixels' format; each channel
  // scales the image's by value / 255.
  uint32_t tint = 0xffffffffu;
  // Write the image's pixels instead of blending them (into a block that
  // starts fully transparent: a prepared copy).
  bool replace = false;
};

// Draws onto the pixels of `rect` (target pixels, inside the block `out` of
// `outPitch` bytes per row, whose first pixel is target pixel (0, 0)).
// Returns false when `draw` maps nothing (a map that folds the image flat).
bool rasteriseAffine(const AffineImage& image, const AffineDraw& draw, uint8_t* out, int outPitch,
                     const SDL_Rect& rect);

}  // namespace engine
