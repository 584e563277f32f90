#include "frame/GameLabel.h"

namespace game_label {

std::unique_ptr<engine::Label> make(const std::string& text, float size, engine::Rgb color,
                                    engine::HAlign align, engine::Size box) {
  auto label = engine::Label::create(text, kFont, size, box, align, engine::VAlign::Center);
  label->setTextColor(engine::Rgba{color.r, color.g, color.b, 255});
  label->setOutline(kOutline, kOutlineWidth);
  return label;
}

engine::Rgb textColor(const engine::Label& label) {
  engine::Rgba color = label.getTextColor();
  return engine::Rgb{color.r, color.g, color.b};
}

}  // namespace game_label
