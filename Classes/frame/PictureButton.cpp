/*
 * Loads one image file into three separate sprites, colours two of them, and joins them into a
 * button the caller owns.
 */
#include "frame/PictureButton.h"

#include <utility>

namespace picture_button {

namespace {
std::unique_ptr<engine::Sprite> tinted(const std::string& file, engine::Rgb tint) {
  auto sprite = engine::Sprite::create(file);
  sprite->setColor(tint);
  return sprite;
}
}  // namespace

std::unique_ptr<engine::NodeItem> make(const std::string& file, engine::MenuItem::Callback callback,
                                       engine::Rgb pressedTint, engine::Rgb disabledTint) {
  // The sprites go in as normal, pressed, disabled; swapping them would still compile.
  return engine::NodeItem::create(engine::Sprite::create(file), tinted(file, pressedTint),
                                  tinted(file, disabledTint), std::move(callback));
}

}  // namespace picture_button
