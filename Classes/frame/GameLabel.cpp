#include "frame/GameLabel.h"

namespace game_label {

std::unique_ptr<engine::Label> make(const std::string& text, float size, engine::Rgb color,
                                    engine::HAlign align, engine::Size box) {
  // The whole look in one style, so the text is measured once.
  engine::TextStyle style;
  style.fontFile = kFont;
  style.fontSize = size;
  style.color = color;
  style.outlineColor = kOutline;
  style.outlineWidth = kOutlineWidth;
  style.hAlign = align;
  style.vAlign = engine::VAlign::Center;
  style.dimensions = box;
  return engine::Label::create(text, style);
}

engine::Rgb textColor(const engine::Label& label) {
  engine::Rgba color = label.getTextColor();
  return engine::Rgb{color.r, color.g, color.b};
}

}  // namespace game_label
