// The launcher's showcase of the engine layer: what the game's screens are
// made of, running together.
//
// An opening scene (the splash picture and an outlined title) moves on after
// a second, through a progress transition, to the showcase: outlined
// Japanese labels, sprites, running actions (jumping, pulsing, blinking),
// animated figures, a menu with a button and two toggles (the figures'
// speed, their facing), and a table of heroes that scrolls with the mouse.
// The button crosses to a second page with a cross-fade; that page's button
// returns with a radial sweep. The status line says what was touched.
#pragma once

#include <memory>

#include "engine/scene/Scene.h"

namespace showcase {

// Seconds until the showcase proper is fully on screen.
inline constexpr double kSecondsUntilShown = 1.5;

// The opening scene; run it with SceneRunner::runFirst.
std::unique_ptr<engine::Scene> createOpening();
// The showcase itself, without the opening.
std::unique_ptr<engine::Scene> createShowcase();

}  // namespace showcase
