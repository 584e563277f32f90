// Turns text into pixels, and measures it, for labels.
//
// A backend with fonts (the window backend, through TTF) installs one; a
// headless run without it still lays labels out, using an estimate: each
// character is as wide as the font size (half as wide for ASCII) and each line
// font size × 1.2 high. Labels ask only through TextRenderer::current().
// measure gives exactly the size render would give, without making pixels:
// a label measures on every change and renders only when it is drawn.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Geometry.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
  std::string fontFile;    // as the game names it ("LOGOG_UG.TTF"); resolved by the renderer
  float fontSize = 12.0f;  // points
  Rgb color = kWhite;
  Rgba outlineColor{0, 0, 0, 0};
  int outlineWidth = 0;  // points; 0 = no outline
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  Size dimensions;          // 0 × 0 = as large as the text; else a box, wrapped to its width
  float lineHeight = 0.0f;  // 0 = the font's own

  bool operator==(const TextStyle&) const = default;
  // Whether the two agree in everything that sets the size of the text
  // (colours, and the alignment inside the box, do not).
  bool sameLayout(const TextStyle& other) const {
    return fontFile == other.fontFile && fontSize == other.fontSize &&
           outlineWidth == other.outlineWidth && dimensions == other.dimensions &&
           lineHeight == other.lineHeight;
  }
};

struct RenderedText {
  std::shared_ptr<const Texture> texture;  // null for empty text or a headless estimate
  Size size;                               // in points
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // "\n" breaks a line; a box (dimensions.width > 0) also wraps at its width.
  virtual RenderedText render(const std::string& utf8, const TextStyle& style) = 0;
  // The size render gives, in points. The default renders and keeps the size.
  virtual Size measure(const std::string& utf8, const TextStyle& style) {
    return render(utf8, style).size;
  }

  // The installed renderer, or the estimating one.
  static TextRenderer& current();
  // Installs a renderer (null restores the estimate); the caller keeps it alive.
  static void install(TextRenderer* renderer);
};

// The estimate used without fonts; exposed so tests can predict sizes.
Size estimateTextSize(const std::string& utf8, const TextStyle& style);

}  // namespace engine
