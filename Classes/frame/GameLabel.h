// The one look of the game's texts: the game font, a text colour and the
// dark brown outline of width 1 that keeps small figures readable on the busy
// battle strip. Scenes, popups, badges and banners make their labels here so
// that they all look alike.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Geometry.h"
#include "engine/scene/Label.h"

namespace game_label {

inline constexpr const char* kFont = "LOGOG_UG.TTF";
inline constexpr engine::Rgba kOutline{60, 27, 2, 255};
inline constexpr int kOutlineWidth = 1;
// The colour of figures that should catch the eye (badges, the stage).
inline constexpr engine::Rgb kHighlight{255, 221, 0};
inline constexpr engine::Rgb kYellow{255, 255, 0};
inline constexpr engine::Rgb kRed{255, 0, 0};
inline constexpr engine::Rgb kGreen{0, 255, 0};
inline constexpr engine::Rgb kMagenta{255, 0, 255};

// An outlined label in the game font, vertically centred; centred across
// unless another alignment is given (which then needs a box to align in).
std::unique_ptr<engine::Label> make(const std::string& text, float size,
                                    engine::Rgb color = engine::kWhite,
                                    engine::HAlign align = engine::HAlign::Center,
                                    engine::Size box = engine::Size());

// The label's text colour as a plain colour (the alpha dropped), for tests
// and for code that compares looks.
engine::Rgb textColor(const engine::Label& label);

}  // namespace game_label
