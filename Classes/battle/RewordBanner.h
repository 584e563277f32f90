// The small banner that slides in at the right edge of the battle strip to
// show gold earned outside a fight (the offline income, a business finished
// at once): 80 × 20 points, a translucent colour bar, the coin icon and a
// white text. Shared by the two banner popups.
//
// Contract: build() lays the banner out in the node (anchored at its lower
// left at (w, h − 70), just off the right edge), slideIn() moves it to
// (w − 80, h − 70) in 0.5 s, fades it out over 1.5 s and removes it.
// amountText() is the gold as a default output stream writes a real (at most
// six significant digits), in the short form with unit suffixes.
// Main thread only.
#pragma once

#include <string>

#include "engine/scene/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace reword_banner {

inline constexpr engine::Size kSize{80.0f, 20.0f};
inline constexpr uint8_t kBarOpacity = 120;
inline constexpr float kTextSize = 7.0f;

// The bar, the icon and the text label (returned) in `node`.
engine::Label* build(engine::Node& node, engine::Rgb barColor, const std::string& text);
void slideIn(engine::Node& node);
std::string amountText(double gold);

}  // namespace reword_banner
