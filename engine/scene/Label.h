// A node that shows text (UTF-8, Japanese included) in a TrueType font.
//
// The text and its style (font file, size, text colour, outline, alignment,
// box, line height) are turned into pixels by TextRenderer::current(): the
// window backend's font renderer, or the estimate when headless. The label
// measures its text again whenever the text or a setting that sizes it
// actually changes, so its content size is always the size of what it
// shows, right after the change; the pixels are made only when they are
// asked for (drawing), once per change however many setters ran before.
// The node colour and opacity tint and fade the rendered text on top of the
// text colour, as for any node.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/TextRenderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
 public:
  // `dimensions` 0 × 0 fits the text; a width wraps the text in a box of that
  // width (a height of 0 then grows with the text).
  static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                       float fontSize, Size dimensions = Size(),
                                       HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);
  // The whole style at once: one measurement instead of one per setter.
  static std::unique_ptr<Label> create(const std::string& text, const TextStyle& style);

  Label() { relayout(); }
  // Measured once, with the style as given (sizes made sane).
  Label(std::string text, const TextStyle& style);

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }

  void setFontFile(const std::string& fontFile);
  void setFontSize(float points);
  // The alpha of the text colour fades the text on top of the node opacity.
  void setTextColor(Rgba color);
  Rgba getTextColor() const;
  // A width of 0 or less removes the outline.
  void setOutline(Rgba color, int width);
  void clearOutline() { setOutline(Rgba{0, 0, 0, 0}, 0); }
  void setAlign(HAlign hAlign);
  void setAlign(HAlign hAlign, VAlign vAlign);
  void setHAlign(HAlign hAlign);
  void setVAlign(VAlign vAlign);
  void setDimensions(float width, float height);
  Size getDimensions() const { return style_.dimensions; }
  // 0 uses the font's own line height.
  void setLineHeight(float points);
  float getLineHeight() const { return style_.lineHeight; }

  const TextStyle& getStyle() const { return style_; }
  // The rendered text, made now if the label changed since it was last
  // made; its texture is null when headless or empty.
  const RenderedText& getRendered() const;

  void draw(DrawList& list, const Transform& world, const VisitState& state) override;

 private:
  // Applies a style change: measures again when it changed the size, and
  // leaves the pixels to be made again when it changed anything.
  template <typename Change>
  void restyle(Change change);
  void relayout();

  std::string text_;
  TextStyle style_;
  uint8_t textAlpha_ = 255;
  // Made from text_ and style_ on demand; stale_ says they changed since.
  mutable RenderedText rendered_;
  mutable bool stale_ = true;
};

}  // namespace engine
