// A menu item drawn by one picture: the picture itself at rest, tinted while
// pressed and while disabled, so a button needs no images of its own states.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

namespace picture_button {

inline constexpr engine::Rgb kPressedTint{200, 200, 200};
inline constexpr engine::Rgb kDisabledTint{110, 110, 110};

std::unique_ptr<engine::NodeItem> make(const std::string& file,
                                       engine::MenuItem::Callback callback = nullptr,
                                       engine::Rgb pressedTint = kPressedTint,
                                       engine::Rgb disabledTint = kDisabledTint);

}  // namespace picture_button
