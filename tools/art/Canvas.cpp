/*
 * Draws soft-edged shapes, text and copied regions into one RGBA byte buffer and saves it as PNG.
 * A shape hands fill a box and a coverage function; fill samples that function at pixel centres
 * and passes colour and coverage to blend. Text and blit call blend directly, with a pixel's alpha
 * as coverage. The alpha arithmetic lives in blend, and a later call lies over an earlier one.
 */
#include "Canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

namespace {

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

uint8_t toByte(float v) {
  // Clamping comes before the added half, so the cast rounds to nearest and cannot overflow: 300
  // becomes 255.5 and then 255.
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// Signed distance to a rounded rectangle (negative inside).
float roundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
  float cx = x + w / 2, cy = y + h / 2;
  // Folding about the centre leaves one corner to solve, measured from a box shrunk by r. For a
  // 100 x 40 box with r 10, the middle of the right side gives qx 10 and qy -10, so the result is
  // 10 + 0 - 10 = 0. Callers must keep r within half of each side.
  float qx = std::fabs(px - cx) - (w / 2 - r);
  float qy = std::fabs(py - cy) - (h / 2 - r);
  float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

bool insidePolygon(const std::vector<float>& xy, float px, float py) {
  bool inside = false;
  size_t n = xy.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
    // An edge counts only when its ends lie on different sides of the row, so horizontal edges
    // drop out and yj - yi is never zero. Each crossing to the right flips the answer.
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

}  // namespace

Rgba fromHsv(double hue, double saturation, double value, uint8_t alpha) {
  hue = hue - std::floor(hue);
  double h = hue * 6.0;
  // Hue 0.25 gives h 1.5, sector 1 and f 0.5; at full saturation and value that is {128, 255, 0}.
  // The remainder catches a tiny negative hue that rounds up to exactly 1, hence h 6.
  int sector = static_cast<int>(h) % 6;
  double f = h - std::floor(h);
  double p = value * (1 - saturation), q = value * (1 - saturation * f),
         t = value * (1 - saturation * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
  }
  auto byte = [](double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return {byte(r), byte(g), byte(b), alpha};
}

Rgba mix(Rgba from, Rgba to, double t) {
  // b - a is an int, so falling channels work: 200 to 100 at t 0.25 gives 175. t is not clamped
  // and must stay within 0 to 1.
  auto m = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
  return {m(from.r, to.r), m(from.g, to.g), m(from.b, to.b), m(from.a, to.a)};
}

Rgba darker(Rgba c, double factor) {
  // factor is the share of brightness kept: 0.6 turns 200 into 120. Black takes over c.a, so alpha
  // does not change.
  return mix(c, Rgba{0, 0, 0, c.a}, 1.0 - factor);
}

Rgba Paint::at(float y) const {
  if (y1 <= y0) return top;
  return mix(top, bottom, clamp01((y - y0) / (y1 - y0)));
}

Canvas::Canvas(int wide, int high)
    : wide_(wide), high_(high), pixels_(static_cast<size_t>(wide) * high * 4, 0) {}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= wide_ || y >= high_ || coverage <= 0.0f) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * wide_ + x) * 4];
  float sa = c.a / 255.0f * std::min(coverage, 1.0f);
  if (sa >= 1.0f) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    return;
  }
  float da = p[3] / 255.0f;
  // Source over destination for straight alpha, so colours are divided by the resulting alpha.
  // Half-covered white over opaque black gives oa 1 and 128 per channel; over an empty pixel keep
  // is 0, so the new colour is not darkened.
  float oa = sa + da * (1 - sa);
  if (oa <= 0.0f) return;
  float keep = da * (1 - sa) / oa, take = sa / oa;
  p[0] = toByte(c.r * take + p[0] * keep);
  p[1] = toByte(c.g * take + p[1] * keep);
  p[2] = toByte(c.b * take + p[2] * keep);
  p[3] = toByte(oa * 255);
}

template <typename Coverage>
void Canvas::fill(float x0, float y0, float x1, float y1, const Paint& paint, Coverage coverage) {
  // Coverage reaches half a pixel past the shape, so the box grows by one pixel before it is cut
  // to the canvas.
  int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int right = std::min(wide_, static_cast<int>(std::ceil(x1)) + 1);
  int bottom = std::min(high_, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = top; y < bottom; ++y) {
    Rgba color = paint.at(y + 0.5f);
    for (int x = left; x < right; ++x)
      blend(x, y, color, coverage(x + 0.5f, y + 0.5f));
  }
}

void Canvas::roundRect(float x, float y, float w, float h, float radius, const Paint& paint) {
  radius = std::min({radius, w / 2, h / 2});
  fill(x, y, x + w, y + h, paint, [&](float px, float py) {
    // Distance becomes coverage over a one-pixel ramp: 1 at half a pixel inside, 0.5 on the edge,
    // 0 at half a pixel outside.
    return clamp01(0.5f - roundRectDistance(px, py, x, y, w, h, radius));
  });
}

void Canvas::roundRectBorder(float x, float y, float w, float h, float radius, float thickness,
                             const Paint& paint) {
  radius = std::min({radius, w / 2, h / 2});
  fill(x, y, x + w, y + h, paint, [&](float px, float py) {
    float d = roundRectDistance(px, py, x, y, w, h, radius);
    // The second factor fades towards the interior: with thickness 6 it is 1 at d -3, 0.5 at d -6
    // and 0 at d -7.
    return clamp01(0.5f - d) * clamp01(0.5f + d + thickness);
  });
}

void Canvas::circle(float cx, float cy, float radius, const Paint& paint) {
  fill(cx - radius, cy - radius, cx + radius, cy + radius, paint,
       [&](float px, float py) { return clamp01(0.5f - (length(px - cx, py - cy) - radius)); });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Paint& paint) {
  if (rx <= 0 || ry <= 0) return;
  float r = std::min(rx, ry);
  fill(cx - rx, cy - ry, cx + rx, cy + ry, paint, [&](float px, float py) {
    // Distance scaled by the smaller radius: exact enough for soft edges.
    float d = (length((px - cx) / rx, (py - cy) / ry) - 1.0f) * r;
    return clamp01(0.5f - d);
  });
}

void Canvas::segment(float x0, float y0, float x1, float y1, float width, const Paint& paint) {
  float half = width / 2;
  float ex = x1 - x0, ey = y1 - y0, len = ex * ex + ey * ey;
  fill(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
       std::max(y0, y1) + half, paint, [&](float px, float py) {
         // t is the nearest point's position along the line, and clamping it makes the ends round.
         // len is the squared length; a zero-length line becomes a dot of diameter width.
         float t = len > 0 ? std::clamp(((px - x0) * ex + (py - y0) * ey) / len, 0.0f, 1.0f) : 0;
         return clamp01(0.5f - (length(px - x0 - t * ex, py - y0 - t * ey) - half));
       });
}

void Canvas::ring(float cx, float cy, float radius, float thickness, const Paint& paint) {
  fill(cx - radius, cy - radius, cx + radius, cy + radius, paint, [&](float px, float py) {
    float d = length(px - cx, py - cy) - radius;
    return clamp01(0.5f - d) * clamp01(0.5f + d + thickness);
  });
}

void Canvas::polygon(const std::vector<float>& xy, const Paint& paint) {
  if (xy.size() < 6) return;
  float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    x0 = std::min(x0, xy[i]), x1 = std::max(x1, xy[i]);
    y0 = std::min(y0, xy[i + 1]), y1 = std::max(y1, xy[i + 1]);
  }
  // Coverage from the distance to the nearest edge: one inside test and one
  // pass over the edges per pixel.
  fill(x0, y0, x1, y1, paint, [&](float px, float py) {
    float nearest = 1e9f;
    size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
      float ex = bx - ax, ey = by - ay;
      float len = ex * ex + ey * ey;
      float t = len > 0 ? std::clamp(((px - ax) * ex + (py - ay) * ey) / len, 0.0f, 1.0f) : 0.0f;
      nearest = std::min(nearest, length(px - ax - t * ex, py - ay - t * ey));
    }
    if (nearest > 1.0f) return insidePolygon(xy, px, py) ? 1.0f : 0.0f;
    // Both cases meet at 0.5 on the edge: a quarter pixel inside gives 0.75, outside 0.25.
    return clamp01(insidePolygon(xy, px, py) ? 0.5f + nearest : 0.5f - nearest);
  });
}

void Canvas::star(float cx, float cy, float outer, float inner, int points, const Paint& paint) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    // With y down, -pi/2 puts the first tip at the top. Five points give ten corners, 36 degrees
    // apart, outer and inner in turn.
    double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
    float r = i % 2 == 0 ? outer : inner;
    xy.push_back(cx + r * static_cast<float>(std::cos(angle)));
    xy.push_back(cy + r * static_cast<float>(std::sin(angle)));
  }
  polygon(xy, paint);
}

void Canvas::blitSurface(SDL_Surface* surface, int left, int top, Rgba color) {
  // The surface serves as a stencil: its alpha becomes coverage and its own colour is ignored.
  // RGBA32 puts alpha at byte 3. The caller still owns and frees the original.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      blend(left + x, top + y, color, row[x * 4 + 3] / 255.0f);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

bool Canvas::text(TTF_Font* font, int pixelSize, const std::string& utf8, float cx, float cy,
                  float maxWidth, Rgba color, int outlinePx, Rgba outline) {
  if (!font || utf8.empty() || TTF_SetFontSize(font, pixelSize) != 0) return false;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0 || w <= 0) return false;
  // Text too wide for its space is drawn at a smaller size of the same face.
  if (maxWidth > 0 && w + 2 * outlinePx > maxWidth) {
    // Width is taken to scale with size: text 500 wide at size 64, with maxWidth 440 and outline
    // 4, gives 64 * 432 / 500, so 55. The floor of 6 wins over maxWidth.
    int smaller = static_cast<int>(pixelSize * (maxWidth - 2 * outlinePx) / w);
    TTF_SetFontSize(font, std::max(6, smaller));
  }
  SDL_Color white{255, 255, 255, 255};
  if (outlinePx > 0) {
    // The outline goes first so that the letters cover its middle. It is a setting of the font
    // itself, so it must return to 0 before the letters are rendered.
    TTF_SetFontOutline(font, outlinePx);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), white)) {
      blitSurface(s, static_cast<int>(std::lround(cx - s->w / 2.0f)),
                  static_cast<int>(std::lround(cy - s->h / 2.0f)), outline);
      SDL_FreeSurface(s);
    }
    TTF_SetFontOutline(font, 0);
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  if (!s) return false;
  blitSurface(s, static_cast<int>(std::lround(cx - s->w / 2.0f)),
              static_cast<int>(std::lround(cy - s->h / 2.0f)), color);
  SDL_FreeSurface(s);
  return true;
}

void Canvas::blit(const Canvas& from, int sx, int sy, int w, int h, float dx, float dy) {
  int left = static_cast<int>(std::lround(dx)), top = static_cast<int>(std::lround(dy));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int fx = sx + x, fy = sy + y;
      if (fx < 0 || fy < 0 || fx >= from.wide_ || fy >= from.high_) continue;
      const uint8_t* p = &from.pixels_[(static_cast<size_t>(fy) * from.wide_ + fx) * 4];
      // The source alpha goes in as coverage, so the colour carries 255; with p[3] in both places
      // it would be applied twice.
      blend(left + x, top + y, Rgba{p[0], p[1], p[2], 255}, p[3] / 255.0f);
    }
  }
}

bool Canvas::savePng(const std::string& path) const {
  // The surface borrows pixels_ without copying, so freeing it leaves the buffer intact. RGBA32
  // fixes the byte order to r, g, b, a, as blend stores them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(pixels_.data()), wide_, high_, 32, wide_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace art
