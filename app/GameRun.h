// Runs the game in a window or headless, and takes the screenshot.
//
// The application's launch entry runs first (it starts the first scene, whose
// first frame runs the start-up step), then the main loop. Window: real time
// until the window is closed or `seconds` have passed; minimising the window
// sends the game to the background and showing it again brings it back.
// Headless (asked for, or when no display exists, which is said in one
// line): the virtual clock, set to the real time at start, in fixed steps of
// 1/60 s, as fast as the CPU allows, for `seconds` of game time (10 when not
// given), with a progress line. The screenshot, when asked for, is the frame
// on screen at the end, 640 × 1136 pixels: from the window's render target,
// or drawn headless with the software renderer. Returns the process exit code.
#pragma once

#include <optional>
#include <string>

struct GameRunOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::string screenshot;  // "" = none
};

int runGame(const GameRunOptions& options);
