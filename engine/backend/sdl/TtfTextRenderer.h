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
// (no font, empty text) gets no texture and the estimate's size. Main
// thread only; install it with TextRenderer::install while it lives.
#pragma once

#include <string>

#include "engine/backend/sdl/TtfFonts.h"
#include "engine/render/TextRenderer.h"

namespace engine {

class TtfTextRenderer : public TextRenderer {
 public:
  // Largest texture side, in pixels; larger text is cut off.
  static constexpr int kMaxSide = 4096;

  TtfTextRenderer() = default;
  TtfTextRenderer(const TtfTextRenderer&) = delete;
  TtfTextRenderer& operator=(const TtfTextRenderer&) = delete;

  RenderedText render(const std::string& utf8, const TextStyle& style) override;

  TtfFonts& fonts() { return fonts_; }

 private:
  TtfFonts fonts_;
};

}  // namespace engine
