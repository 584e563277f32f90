// An RGBA picture in memory with the few drawing operations the placeholder
// art needs: anti-aliased rounded rectangles, circles, rings, polygons, and
// text in the game's font, blended over what is there; saved as PNG.
//
// Coordinates are pixels, origin top left, y down. Colours are straight
// (not premultiplied) RGBA. Every operation is deterministic, so the same
// generator run always writes the same bytes.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour by hue (0 … 1), saturation and value, for per-id variety.
Rgba fromHsv(double hue, double saturation, double value, uint8_t alpha = 255);
Rgba mix(Rgba from, Rgba to, double t);
Rgba darker(Rgba c, double factor);

// A vertical gradient between two colours over a span of rows.
struct Paint {
  Rgba top;
  Rgba bottom;
  float y0 = 0, y1 = 1;

  Paint(Rgba solid) : top(solid), bottom(solid) {}  // NOLINT: a colour is a paint
  Paint(Rgba t, Rgba b, float from, float to) : top(t), bottom(b), y0(from), y1(to) {}
  Rgba at(float y) const;
};

class Canvas {
 public:
  Canvas(int wide, int high);

  int wide() const { return wide_; }
  int high() const { return high_; }

  void roundRect(float x, float y, float w, float h, float radius, const Paint& paint);
  // A frame of the given thickness along the inside of a rounded rectangle.
  void roundRectBorder(float x, float y, float w, float h, float radius, float thickness,
                       const Paint& paint);
  void circle(float cx, float cy, float radius, const Paint& paint);
  void ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
  // A thick line with round ends.
  void segment(float x0, float y0, float x1, float y1, float width, const Paint& paint);
  void ring(float cx, float cy, float radius, float thickness, const Paint& paint);
  // A filled polygon (any simple shape), anti-aliased along its edges.
  void polygon(const std::vector<float>& xy, const Paint& paint);
  void star(float cx, float cy, float outer, float inner, int points, const Paint& paint);

  // Draws UTF-8 text centred on (cx, cy) at the font size in pixels, shrunk
  // to fit maxWidth (0: no limit), with an outline when outlinePx > 0.
  // False when the font cannot draw it.
  bool text(TTF_Font* font, int pixelSize, const std::string& utf8, float cx, float cy,
            float maxWidth, Rgba color, int outlinePx = 0, Rgba outline = {});

  // Blends the w × h pixels of `from` at (sx, sy) over this canvas at (dx, dy).
  void blit(const Canvas& from, int sx, int sy, int w, int h, float dx, float dy);

  bool savePng(const std::string& path) const;

 private:
  // Blends `paint` into every pixel of the box, weighted by coverage(px, py).
  template <typename Coverage>
  void fill(float x0, float y0, float x1, float y1, const Paint& paint, Coverage coverage);
  void blend(int x, int y, Rgba c, float coverage);
  void blitSurface(SDL_Surface* surface, int left, int top, Rgba color);

  int wide_;
  int high_;
  std::vector<uint8_t> pixels_;
};

}  // namespace art
