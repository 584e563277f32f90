/*
 * Keeps a text and its style, and does as little work as each change allows. Setters edit a copy
 * of the style through restyle, which ignores a change that alters nothing, measures again when
 * the layout differs, and otherwise only marks the picture stale. The picture itself is made on
 * the next getRendered call, normally from draw.
 */
#include "engine/scene/Label.h"

#include <cmath>

namespace engine {
namespace {

// Sizes from game code must not turn into NaN or negative boxes.
float sanePoints(float value) {
  // NaN, infinities and negatives all become 0. This also keeps the comparison in restyle working,
  // since a NaN never equals itself.
  return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

}  // namespace

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float fontSize, Size dimensions, HAlign hAlign,
                                     VAlign vAlign) {
  TextStyle style;
  style.fontFile = fontFile;
  style.fontSize = fontSize;
  style.dimensions = dimensions;
  style.hAlign = hAlign;
  style.vAlign = vAlign;
  return std::make_unique<Label>(text, style);
}

std::unique_ptr<Label> Label::create(const std::string& text, const TextStyle& style) {
  return std::make_unique<Label>(text, style);
}

Label::Label(std::string text, const TextStyle& style) : text_(std::move(text)), style_(style) {
  style_.fontSize = sanePoints(style.fontSize);
  style_.dimensions = Size(sanePoints(style.dimensions.width), sanePoints(style.dimensions.height));
  style_.lineHeight = sanePoints(style.lineHeight);
  // Without an outline the colour is cleared as well, as setOutline does, so two styles that look
  // the same also compare equal.
  if (style_.outlineWidth <= 0) {
    style_.outlineWidth = 0;
    style_.outlineColor = Rgba{0, 0, 0, 0};
  }
  relayout();
}

template <typename Change>
void Label::restyle(Change change) {
  TextStyle next = style_;
  change(next);
  if (next == style_) return;
  // Must be worked out before the move below, while style_ still holds the old values.
  const bool resized = !next.sameLayout(style_);
  style_ = std::move(next);
  if (resized)
    relayout();
  else
    stale_ = true;
}

void Label::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void Label::setFontFile(const std::string& fontFile) {
  restyle([&](TextStyle& s) { s.fontFile = fontFile; });
}

void Label::setFontSize(float points) {
  restyle([&](TextStyle& s) { s.fontSize = sanePoints(points); });
}

void Label::setTextColor(Rgba color) {
  // Alpha is kept outside style_, so a fade that changes only alpha causes no new render. The draw
  // step multiplies it in: opacity 128 with text alpha 128 gives 128 * 128 / 255 = 64.
  textAlpha_ = color.a;
  restyle([&](TextStyle& s) { s.color = Rgb{color.r, color.g, color.b}; });
}

Rgba Label::getTextColor() const {
  return {style_.color.r, style_.color.g, style_.color.b, textAlpha_};
}

void Label::setOutline(Rgba color, int width) {
  restyle([&](TextStyle& s) {
    s.outlineWidth = width > 0 ? width : 0;
    s.outlineColor = width > 0 ? color : Rgba{0, 0, 0, 0};
  });
}

void Label::setAlign(HAlign hAlign) {
  setHAlign(hAlign);
}

void Label::setAlign(HAlign hAlign, VAlign vAlign) {
  restyle([&](TextStyle& s) {
    s.hAlign = hAlign;
    s.vAlign = vAlign;
  });
}

void Label::setHAlign(HAlign hAlign) {
  restyle([&](TextStyle& s) { s.hAlign = hAlign; });
}

void Label::setVAlign(VAlign vAlign) {
  restyle([&](TextStyle& s) { s.vAlign = vAlign; });
}

void Label::setDimensions(float width, float height) {
  restyle([&](TextStyle& s) { s.dimensions = Size(sanePoints(width), sanePoints(height)); });
}

void Label::setLineHeight(float points) {
  restyle([&](TextStyle& s) { s.lineHeight = sanePoints(points); });
}

// Updates the content size at once, so layout and anchoring are right before the text has been
// drawn.
void Label::relayout() {
  stale_ = true;
  setContentSize(TextRenderer::current().measure(text_, style_));
}

// Repeated calls return the same stored picture until a setter marks it stale; the reference is to
// the label's own member, so its contents change on the next re-render.
const RenderedText& Label::getRendered() const {
  if (stale_) {
    rendered_ = TextRenderer::current().render(text_, style_);
    stale_ = false;
  }
  return rendered_;
}

void Label::draw(DrawList& list, const Transform& world, const VisitState& state) {
  const RenderedText& rendered = getRendered();
  // Empty text and the headless estimate have no texture, so they add no command.
  if (!rendered.texture) return;
  DrawCommand command = drawCommand(DrawCommand::Kind::Texture, world, state);
  command.texture = rendered.texture;
  // The whole texture is shown, measured in its own pixels rather than in points.
  command.textureRect = Rect(0, 0, static_cast<float>(rendered.texture->widthInPixels()),
                             static_cast<float>(rendered.texture->heightInPixels()));
  command.flipX = isFlippedX();
  command.flipY = isFlippedY();
  // The text colour's alpha fades the text on top of the node opacity.
  command.color.a = static_cast<uint8_t>(unsigned{command.color.a} * textAlpha_ / 255u);
  list.add(std::move(command));
}

}  // namespace engine
