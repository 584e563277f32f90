// Touches for a run that nobody plays by hand: taps at given moments of the
// run (--tap), and, for a headless run, the one touch the opening waits for.
//
// install() adds a main-loop phase that counts the run's time from its first
// step (game time headless, real time in a window) and taps each scripted
// point once its moment has come (earliest first; equal times in the order
// given), printing a line for each tap. With
// `tapOpening` it also taps the centre of the screen once, as soon as the
// opening's text has finished scrolling in, so that a headless first start
// goes on to the battle as a player's first touch would. remove() takes the
// phase out again. A recorded run watches each scripted tap
// (setTapObserver); a replay puts its own feed in the same phase, so that its
// taps land at the same point of the step (installFeed). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Geometry.h"

struct ScriptedTap {
  engine::Point at;      // design points
  double seconds = 0.0;  // run time
};

// Reads "X,Y@T": design point X, Y and run time T in seconds, all finite,
// T not negative. nullopt for anything else.
std::optional<ScriptedTap> parseScriptedTap(std::string_view text);

namespace scripted_input {

void install(std::vector<ScriptedTap> taps, bool tapOpening);
void remove();
// An empty function removes the observer.
void setTapObserver(std::function<void(engine::Point)> observer);
// Runs `feed` in the scripted input's phase at every step.
void installFeed(std::function<void()> feed);

}  // namespace scripted_input
