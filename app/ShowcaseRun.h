// Runs the showcase in a window or headless, and takes the screenshot.
//
// Window: real time until the window is closed or `seconds` have passed.
// Headless (asked for, or when no display exists, which is said in one
// line): the virtual clock in fixed steps of 1/60 s, as fast as the CPU
// allows, for `seconds` of game time (10 when not given), with a progress
// line. The screenshot, when asked for, is the frame on screen at the end,
// 640 × 1136 pixels: from the window's render target, or drawn headless with
// the software renderer. Returns the process exit code.
#pragma once

#include <optional>
#include <string>

struct ShowcaseRunOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::string screenshot;  // "" = none
};

int runShowcase(const ShowcaseRunOptions& options);
