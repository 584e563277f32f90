// Shared parts of the arena's two popups (the reward table and last week's
// result): the half-dark cover of the whole window, its frame picture and
// its texts.
#pragma once

#include <memory>
#include <string>

#include "arena/BattleCoverLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace battle_popup {

// The popups' local drawing order in the arena screen, and their buttons'.
inline constexpr int kPopupOrder = 200;
inline constexpr int kButtonOrder = 203;
inline constexpr float kTextSize = 9.0f;

// Fills `popup` as the popups' half-dark cover (opacity 128) of W × H with
// `frameImage` at its centre; the owner places it on the window.
void dress(BattleCoverLayer& popup, const std::string& frameImage);

enum class Anchor { Left, Centre, Right };
// A size-9 text of the popups at (fx W, fy H) + (0, dy), aligned by `anchor`.
engine::Label* addText(engine::Node& popup, const std::string& text, float fx, float fy,
                       Anchor anchor, float dy = 0.0f, int tag = -1);

// "%d回戦" / "%s個" style texts.
std::string rounds(int round);
std::string pieces(long long amount);

}  // namespace battle_popup
