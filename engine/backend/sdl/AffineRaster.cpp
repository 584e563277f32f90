#include "engine/backend/sdl/AffineRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/PixelBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Image coordinates step along a row in fixed point: 16 bits of fraction
// keep a row of the target (640 steps) within 1/100 of a pixel.
constexpr int kFraction = 16;
constexpr double kOne = 1 << kFraction;

int64_t toFixed(double v) {
  // Far-off coordinates only ever fail the inside test; keep them finite.
  return static_cast<int64_t>(std::llround(std::clamp(v, -1e12, 1e12) * kOne));
}

uint32_t pixelAt(const AffineImage& image, int x, int y) {
  uint32_t p;
  std::memcpy(&p, image.pixels + static_cast<size_t>(y) * image.pitch + static_cast<size_t>(x) * 4,
              sizeof p);
  return p;
}

// The four pixels around a point weighed by its fractions (0 … 256).
uint32_t weighed(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
  // The channels of two pixels side by side in 16-bit lanes, weighed across
  // and summed, then the two rows weighed down.
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i across = _mm_set_epi16(short(fx), short(fx), short(fx), short(fx), short(256 - fx),
                                       short(256 - fx), short(256 - fx), short(256 - fx));
  auto row = [&](uint32_t left, uint32_t right) {
    const __m128i both = _mm_unpacklo_epi8(
        _mm_set_epi32(0, 0, static_cast<int>(right), static_cast<int>(left)), zero);
    const __m128i weighedBoth = _mm_mullo_epi16(both, across);
    const __m128i sum = _mm_add_epi16(weighedBoth, _mm_srli_si128(weighedBoth, 8));
    return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
  };
  const __m128i rows = _mm_unpacklo_epi64(row(p00, p10), row(p01, p11));
  const __m128i down = _mm_set_epi16(short(fy), short(fy), short(fy), short(fy), short(256 - fy),
                                     short(256 - fy), short(256 - fy), short(256 - fy));
  const __m128i weighedRows = _mm_mullo_epi16(rows, down);
  const __m128i sum = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(weighedRows, _mm_srli_si128(weighedRows, 8)), half), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [shift](uint32_t p) { return (p >> shift) & 255; };
    const uint32_t top = c(p00) * (256 - fx) + c(p10) * fx;
    const uint32_t bottom = c(p01) * (256 - fx) + c(p11) * fx;
    out |= ((top * (256 - fy) + bottom * fy + (1u << 15)) >> 16) << shift;
  }
  return out;
#endif
}

// The image's pixels a draw may read: the part's, within the image.
struct Readable {
  int x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Readable readableOf(const AffineImage& image, const SDL_FRect& part) {
  return {std::max(0, static_cast<int>(std::floor(part.x))),
          std::max(0, static_cast<int>(std::floor(part.y))),
          std::min(image.width, static_cast<int>(std::ceil(part.x + part.w))),
          std::min(image.height, static_cast<int>(std::ceil(part.y + part.h)))};
}

// The pixels [first, last) of a row of `count` whose centres may map into
// [low, high) along a coordinate that starts at `start` and moves `step`
// per pixel; a pixel of margin on each side covers rounding.
void narrowTo(double start, double step, double low, double high, int count, int& first,
              int& last) {
  if (step == 0.0) {
    if (start < low - 1e-6 || start >= high + 1e-6) last = first;
    return;
  }
  double a = (low - start) / step, b = (high - start) / step;
  if (a > b) std::swap(a, b);
  first = std::max(first, static_cast<int>(std::max(0.0, std::floor(a) - 1)));
  last = std::min(last, static_cast<int>(std::min<double>(count, std::ceil(b) + 1)));
}

}  // namespace

bool rasteriseAffine(const AffineImage& image, const AffineDraw& draw, uint8_t* out, int outPitch,
                     const SDL_Rect& rect) {
  const bool flat = !std::isfinite(draw.dudx * draw.dvdy - draw.dudy * draw.dvdx) ||
                    draw.dudx * draw.dvdy - draw.dudy * draw.dvdx == 0.0;
  const Readable readable = readableOf(image, draw.part);
  const int64_t insideU0 = toFixed(draw.part.x), insideU1 = toFixed(draw.part.x + draw.part.w);
  const int64_t insideV0 = toFixed(draw.part.y), insideV1 = toFixed(draw.part.y + draw.part.h);
  const int64_t stepU = toFixed(draw.dudx), stepV = toFixed(draw.dvdx);
  const bool plain = draw.tint == 0xffffffffu;
  const int64_t half = int64_t{1} << (kFraction - 1);
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch) + rect.x;
    if (flat || readable.empty()) return !flat;
    const double rowU = draw.u0 + rect.x * draw.dudx + y * draw.dudy;
    const double rowV = draw.v0 + rect.x * draw.dvdx + y * draw.dvdy;
    // Only the pixels that may fall inside the part are looked at.
    int first = 0, last = rect.w;
    narrowTo(rowU, draw.dudx, draw.part.x, draw.part.x + draw.part.w, rect.w, first, last);
    narrowTo(rowV, draw.dvdx, draw.part.y, draw.part.y + draw.part.h, rect.w, first, last);
    int64_t u = toFixed(rowU + first * draw.dudx);
    int64_t v = toFixed(rowV + first * draw.dvdx);
    for (int i = first; i < last; ++i, u += stepU, v += stepV) {
      if (u < insideU0 || u >= insideU1 || v < insideV0 || v >= insideV1) continue;
      uint32_t p;
      if (!draw.smooth) {
        const int tx = std::clamp(static_cast<int>(u >> kFraction), readable.x0, readable.x1 - 1);
        const int ty = std::clamp(static_cast<int>(v >> kFraction), readable.y0, readable.y1 - 1);
        p = pixelAt(image, tx, ty);
        // A fully transparent pixel adds nothing, whatever the tint.
        if ((p >> 24) == 0) continue;
      } else {
        // Sample points sit at pixel centres: the left and upper neighbours
        // of a point are the pixels whose centres lie at or before it.
        const int64_t su = u - half, sv = v - half;
        const int x0 = static_cast<int>(su >> kFraction), y0 = static_cast<int>(sv >> kFraction);
        const auto fx = static_cast<uint32_t>((su >> (kFraction - 8)) & 255);
        const auto fy = static_cast<uint32_t>((sv >> (kFraction - 8)) & 255);
        const int xa = std::clamp(x0, readable.x0, readable.x1 - 1);
        const int xb = std::clamp(x0 + 1, readable.x0, readable.x1 - 1);
        const int ya = std::clamp(y0, readable.y0, readable.y1 - 1);
        const int yb = std::clamp(y0 + 1, readable.y0, readable.y1 - 1);
        p = weighed(pixelAt(image, xa, ya), pixelAt(image, xb, ya), pixelAt(image, xa, yb),
                    pixelAt(image, xb, yb), fx, fy);
      }
      if (!plain) p = tinted(p, draw.tint);
      row[i] = draw.replace ? p : blendOver(p, row[i]);
    }
  }
  return !flat;
}

}  // namespace engine
