/*
 * Lays out styled text in pixels and draws it into an RGBA canvas that becomes a texture. Both
 * measure() and render() go through layout(), which picks the fonts, breaks the lines and fixes
 * the texture size, so both work from the same geometry. render() then draws each line's outline
 * and glyphs through Canvas, while measure() keeps its results by text and style. When layout()
 * gives nothing, both fall back to the estimated size.
 */
#include "engine/backend/sdl/TtfTextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/backend/sdl/SdlSurface.h"
#include "engine/core/Files.h"
#include "engine/scene/SceneRunner.h"

namespace engine {
namespace {

constexpr float kPixelsPerPoint = SceneRunner::kContentScale;

int toPixels(float points, int lo, int hi) {
  // Rounding an infinity or NaN to an integer has no dependable result, so these become the lower
  // bound. At two pixels a point, 12.3 points round from 24.6 to 25.
  if (!std::isfinite(points)) return lo;
  return static_cast<int>(std::clamp(std::lround(points * kPixelsPerPoint), long{lo}, long{hi}));
}

int lineWidth(TTF_Font* font, const std::string& line) {
  int w = 0, h = 0;
  if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Length of the UTF-8 sequence starting with `lead` (1 for stray bytes, so
// broken text still advances).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Breaks one line into lines no wider than maxWidth pixels.
void wrapLine(TTF_Font* font, const std::string& line, int maxWidth,
              std::vector<std::string>& out) {
  std::string current;
  size_t lastSpace = std::string::npos;  // in current
  for (size_t i = 0; i < line.size();) {
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    const std::string glyph = line.substr(i, n);
    i += n;
    // The whole candidate line is measured, so kerning counts. An empty line takes its first glyph
    // even if that alone is too wide, so the glyph is not lost and the loop moves on.
    if (current.empty() || lineWidth(font, current + glyph) <= maxWidth) {
      if (glyph == " ") lastSpace = current.size();
      current += glyph;
      continue;
    }
    if (glyph == " ") {  // a space at the break is dropped
      out.push_back(current);
      current.clear();
    } else if (lastSpace != std::string::npos && static_cast<unsigned char>(glyph[0]) < 0x80) {
      // With room for four characters, "ab cd" overflows at d: "ab" goes out and "cd" starts the
      // next line. A glyph outside ASCII does not look back for a space; the line breaks right
      // before it.
      out.push_back(current.substr(0, lastSpace));
      current = current.substr(lastSpace + 1) + glyph;
    } else {
      out.push_back(current);
      current = glyph;
    }
    // The index belonged to the line just replaced, and the new one holds no space yet.
    lastSpace = std::string::npos;
  }
  out.push_back(current);
}

std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    // Blank lines are kept: "a\n\nb" gives three lines when each fits, the middle one empty.
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (maxWidth > 0)
      wrapLine(font, line, maxWidth, lines);
    else
      lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Straight-alpha RGBA pixels, row 0 at the top.
struct Canvas {
  int width;
  int height;
  std::vector<uint8_t> rgba;

  Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  // Draws the rendered glyphs over what is there, at (x, y) from the top left.
  void blend(SDL_Surface* glyphs, int x, int y, uint8_t alpha) {
    SurfacePtr converted(SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return;
    for (int row = 0; row < converted->h; ++row) {
      const int cy = y + row;
      if (cy < 0 || cy >= height) continue;
      // Rows are stepped by pitch, since SDL may pad them beyond four bytes a pixel.
      const auto* src = static_cast<const uint8_t*>(converted->pixels) + row * converted->pitch;
      for (int col = 0; col < converted->w; ++col) {
        const int cx = x + col;
        if (cx < 0 || cx >= width) continue;
        over(&rgba[(static_cast<size_t>(cy) * width + cx) * 4], src + col * 4, alpha);
      }
    }
  }

  static void over(uint8_t* dst, const uint8_t* src, uint8_t alpha) {
    const float sa = src[3] / 255.0f * (alpha / 255.0f);
    // Returning here also keeps oa above zero for the division below.
    if (sa <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Each colour is weighted by its coverage. White at alpha 128 over opaque black gives 128;
    // over a fully transparent pixel the source colour stays unchanged.
    for (int c = 0; c < 3; ++c)
      dst[c] = static_cast<uint8_t>(std::lround((src[c] * sa + dst[c] * da * (1.0f - sa)) / oa));
    dst[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
  }
};

int alignedOffset(int space, int used, int mode /* 0 start, 1 centre, 2 end */) {
  // Text larger than the space gives a negative offset: 140 centred in 100 starts at -20, and
  // blend() cuts both ends evenly.
  if (mode == 1) return (space - used) / 2;
  if (mode == 2) return space - used;
  return 0;
}

}  // namespace

std::optional<TtfTextRenderer::Layout> TtfTextRenderer::layout(const std::string& utf8,
                                                               const TextStyle& style) {
  const int size = toPixels(style.fontSize, 1, 512);
  Layout out;
  out.outline = style.outlineWidth > 0 ? toPixels(style.outlineWidth, 0, 64) : 0;
  out.font = utf8.empty() ? nullptr : fonts_.font(style.fontFile, size, 0);
  out.outlineFont =
      out.outline > 0 && out.font ? fonts_.font(style.fontFile, size, out.outline) : nullptr;
  if (!out.font || (out.outline > 0 && !out.outlineFont)) return std::nullopt;

  const int boxWidth = toPixels(style.dimensions.width, 0, kMaxSide);
  const int boxHeight = toPixels(style.dimensions.height, 0, kMaxSide);
  // Wrapping leaves room for the outline on both sides: a 200-pixel box with an outline of 4 wraps
  // at 192. The minimum of 1 matters because 0 means no wrapping.
  out.lines =
      layoutLines(out.font, utf8, boxWidth > 0 ? std::max(1, boxWidth - 2 * out.outline) : 0);
  out.skip = style.lineHeight > 0 ? toPixels(style.lineHeight, 1, kMaxSide)
                                  : std::max(1, TTF_FontLineSkip(out.font));
  int textWidth = 0;
  for (const std::string& line : out.lines) {
    out.widths.push_back(lineWidth(out.font, line) + 2 * out.outline);
    textWidth = std::max(textWidth, out.widths.back());
  }
  out.textHeight = static_cast<int>(out.lines.size()) * out.skip + 2 * out.outline;
  out.width = std::clamp(boxWidth > 0 ? boxWidth : textWidth, 1, kMaxSide);
  out.height = std::clamp(boxHeight > 0 ? boxHeight : out.textHeight, 1, kMaxSide);
  return out;
}

namespace {

// Everything that sizes the text, in one key.
std::string sizeKey(const std::string& utf8, const TextStyle& style) {
  char fields[96];
  // %a writes floats exactly, so styles that differ only in the last bit get different keys.
  // Colours and alignment are left out since they do not change the size.
  std::snprintf(fields, sizeof fields, "%a|%d|%a|%a|%a|", style.fontSize, style.outlineWidth,
                style.dimensions.width, style.dimensions.height, style.lineHeight);
  std::string key = fields;
  key += style.fontFile;
  // Separates the font name from the text, so "ab" with "c" and "a" with "bc" give different keys.
  key += '\0';
  key += utf8;
  return key;
}

}  // namespace

Size TtfTextRenderer::measure(const std::string& utf8, const TextStyle& style) {
  const uint64_t generation = Files::getInstance().resolveGeneration();
  // The check comes before the lookup and the insert, so the map never exceeds kRememberedSizes
  // entries.
  if (generation != sizesGeneration_ || sizes_.size() >= kRememberedSizes) {
    sizes_.clear();
    sizesGeneration_ = generation;
  }
  std::string key = sizeKey(utf8, style);
  if (auto known = sizes_.find(key); known != sizes_.end()) return known->second;
  const Size size = measureNow(utf8, style);
  sizes_.emplace(std::move(key), size);
  return size;
}

Size TtfTextRenderer::measureNow(const std::string& utf8, const TextStyle& style) {
  const std::optional<Layout> laid = layout(utf8, style);
  if (!laid) return estimateTextSize(utf8, style);
  return Size(laid->width / kPixelsPerPoint, laid->height / kPixelsPerPoint);
}

RenderedText TtfTextRenderer::render(const std::string& utf8, const TextStyle& style) {
  const std::optional<Layout> laid = layout(utf8, style);
  if (!laid) return {nullptr, estimateTextSize(utf8, style)};
  const Layout& l = *laid;

  Canvas canvas(l.width, l.height);
  const int top = alignedOffset(l.height, l.textHeight, static_cast<int>(style.vAlign));
  const SDL_Color textColor{style.color.r, style.color.g, style.color.b, 255};
  const SDL_Color outlineColor{style.outlineColor.r, style.outlineColor.g, style.outlineColor.b,
                               255};
  for (size_t i = 0; i < l.lines.size(); ++i) {
    if (l.lines[i].empty()) continue;
    const int x = alignedOffset(l.width, l.widths[i], static_cast<int>(style.hAlign));
    const int y = top + static_cast<int>(i) * l.skip;
    // The line height is at least 1, so later lines start lower still and cannot be visible
    // either.
    if (y >= l.height) break;
    if (l.outlineFont) {
      SurfacePtr back(TTF_RenderUTF8_Blended(l.outlineFont, l.lines[i].c_str(), outlineColor));
      if (back) canvas.blend(back.get(), x, y, style.outlineColor.a);
    }
    SurfacePtr front(TTF_RenderUTF8_Blended(l.font, l.lines[i].c_str(), textColor));
    // The outlined surface extends past the plain glyphs by the outline on each side, so the text
    // is shifted by that much to sit centred in it.
    if (front) canvas.blend(front.get(), x + l.outline, y + l.outline, 255);
  }
  return {Texture::fromPixels(std::move(canvas.rgba), l.width, l.height),
          Size(l.width / kPixelsPerPoint, l.height / kPixelsPerPoint)};
}

}  // namespace engine
