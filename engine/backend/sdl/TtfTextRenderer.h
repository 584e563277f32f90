// Renders label text with SDL_ttf, at the content scale (two pixels a point),
// into in-memory textures.
//
// Layout: "\n" breaks lines; with a box width the text also wraps, between
// any two characters of Japanese text and at spaces in Latin text. The line
// height is the style's (else the font's line skip). An outline of the
// style's width is drawn behind the text with the font's own outline, so
// the glyph shapes are exact; the outline adds its width on every side. The
// texture is as large as the box, or as the text when there is none, with
// the lines aligned inside it as the style says. Text that cannot be drawn
// (no font, empty text) gets no texture and the estimate's size. measure
// lays the text out the same way and stops before the pixels; its answers
// are remembered (the same texts come back again and again: timers, header
// messages, damage figures), up to kRememberedSizes of them, and forgotten
// when the search paths change, since the font a name opens may change with
// them. Main thread only; install it with TextRenderer::install while it
// lives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/TtfFonts.h"
#include "engine/render/TextRenderer.h"

namespace engine {

class TtfTextRenderer : public TextRenderer {
 public:
  // Largest texture side, in pixels; larger text is cut off.
  static constexpr int kMaxSide = 4096;
  // Measured sizes kept; all are forgotten when there are more.
  static constexpr size_t kRememberedSizes = 4096;

  TtfTextRenderer() = default;
  TtfTextRenderer(const TtfTextRenderer&) = delete;
  TtfTextRenderer& operator=(const TtfTextRenderer&) = delete;

  RenderedText render(const std::string& utf8, const TextStyle& style) override;
  Size measure(const std::string& utf8, const TextStyle& style) override;

  TtfFonts& fonts() { return fonts_; }

 private:
  // The text broken into lines and sized, in pixels.
  struct Layout {
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;  // null without an outline
    int outline = 0;
    std::vector<std::string> lines;
    std::vector<int> widths;  // of each line, its outline included
    int skip = 0;             // line height
    int textHeight = 0;
    int width = 0;  // of the texture: the box, or the text
    int height = 0;
  };
  // Nullopt when the text cannot be drawn (no font, empty text).
  std::optional<Layout> layout(const std::string& utf8, const TextStyle& style);
  Size measureNow(const std::string& utf8, const TextStyle& style);

  TtfFonts fonts_;
  // The text and what sizes it (TextStyle::sameLayout) -> the size.
  std::unordered_map<std::string, Size> sizes_;
  uint64_t sizesGeneration_ = 0;
};

}  // namespace engine
