// Runs the main loop for a window, in real time.
//
// Each frame: the window's events (input), one main-loop step with the real
// time elapsed since the previous frame (at most 0.1 s, so a stall does not
// make timers and actions jump), drawing through the Director into the
// window's render target, and presenting it; then it waits for the next
// frame at the Director's animation interval. While it lives the window's
// renderer is the Director's render context. The window must outlive it.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/backend/sdl/SdlWindow.h"

namespace engine {

class SdlWindowLoop {
 public:
  static constexpr double kMaxStepSeconds = 0.1;

  explicit SdlWindowLoop(SdlWindow& window);
  ~SdlWindowLoop();
  SdlWindowLoop(const SdlWindowLoop&) = delete;
  SdlWindowLoop& operator=(const SdlWindowLoop&) = delete;

  // Runs until the window is closed, stop() is called, or `seconds` of real
  // time have passed (no limit when not positive). Returns the frames run.
  int64_t run(double seconds);
  void stop() { stopRequested_ = true; }

 private:
  SdlWindow& window_;
  bool stopRequested_ = false;
};

}  // namespace engine
