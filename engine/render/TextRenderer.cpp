/*
 * Measures text without fonts and chooses which renderer labels get. The estimate walks the string
 * one code point at a time, adding up advances and counting lines, then applies the outline and
 * any fixed box. The fallback renderer answers both render and measure from that one function, so
 * its two sizes agree.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SingletonRegistry.h"

namespace engine {
namespace {

// Decodes one UTF-8 code point at `i`, advancing `i`. A malformed or cut-off
// sequence counts as one byte, so any byte string measures without reading
// past its end.
char32_t nextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xe  ? 3
                  : (lead >> 3) == 0x1e ? 4
                                        : 0;
  // The length check comes before any continuation byte is read; both failures advance by one
  // byte, so the caller's loop always ends.
  if (length == 0 || i + length > s.size()) {
    ++i;
    return 0xfffd;
  }
  // The shift keeps only the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) |
  // 0x29 gives U+00E9.
  char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) {
      ++i;
      return 0xfffd;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  i += length;
  return cp;
}

class EstimatingRenderer : public TextRenderer {
 public:
  RenderedText render(const std::string& utf8, const TextStyle& style) override {
    return RenderedText{nullptr, estimateTextSize(utf8, style)};
  }
  Size measure(const std::string& utf8, const TextStyle& style) override {
    return estimateTextSize(utf8, style);
  }
};

TextRenderer* installed = nullptr;

}  // namespace

Size estimateTextSize(const std::string& utf8, const TextStyle& style) {
  const float fontSize = std::isfinite(style.fontSize) && style.fontSize > 0 ? style.fontSize : 0;
  const float lineHeight = style.lineHeight > 0 ? style.lineHeight : fontSize * 1.2f;
  const float boxWidth = style.dimensions.width > 0 ? style.dimensions.width : 0;

  float widest = 0, line = 0;
  int lines = utf8.empty() ? 0 : 1;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = nextCodePoint(utf8, i);
    if (cp == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    if (cp == U'\r') continue;
    const float advance = cp < 0x80 ? fontSize / 2 : fontSize;
    // Requiring line > 0 lets a character wider than the box take a line of its own without an
    // empty line before it. At font size 20 in a box 50 wide, five ASCII characters of 10 fit and
    // the sixth wraps.
    if (boxWidth > 0 && line > 0 && line + advance > boxWidth) {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
    }
    line += advance;
  }
  widest = std::max(widest, line);

  // The outline widens the drawn text on every side.
  const float outline = lines > 0 && style.outlineWidth > 0 ? 2.0f * style.outlineWidth : 0;
  Size size(widest + outline, lines * lineHeight + outline);
  // A fixed box replaces the measured size, outline included, each dimension on its own.
  if (boxWidth > 0) size.width = boxWidth;
  if (style.dimensions.height > 0) size.height = style.dimensions.height;
  return size;
}

TextRenderer& TextRenderer::current() {
  static EstimatingRenderer estimate;
  // The choice is made on each call, so a reference kept from earlier does not follow a later
  // install.
  return installed ? *installed : estimate;
}

void TextRenderer::install(TextRenderer* renderer) {
  installed = renderer;
  // A test's renderer must not outlive its test.
  if (renderer) SingletonRegistry::registerReset([] { installed = nullptr; });
}

}  // namespace engine
