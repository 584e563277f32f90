// Runs the main loop for a window, in real time.
//
// Each frame: the window's events (input), one main-loop step with the real
// time elapsed since the previous frame (at most 0.1 s, so a stall does not
// make timers and actions jump), drawing through the SceneRunner into the
// window's render target, and presenting it; then it waits for the next
// frame at the SceneRunner's animation interval. While it lives the window's
// renderer is the SceneRunner's render context. The window must outlive it.
//
// Minimising the window and showing it again are the desktop's going to the
// background and coming back: the loop calls the minimised handler once when
// the window is minimised and the restored handler once when it is shown
// again (restored or maximised), on the main thread, after the events of that
// frame and before its step. The loop keeps stepping meanwhile, so work posted
// to the main thread still runs; pausing the game is the handlers' business.
//
// A recorded run sees the window's touches and wheel turns, in design points,
// as the window hands them to the touch dispatcher (setInputObserver), and
// may take over the frame step (setStepper) to put the frame on a clock of
// its own. Main thread only.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/backend/sdl/SdlWindow.h"

namespace engine {

// One touch or wheel turn of the window's mouse (touch 0), in design points.
struct WindowInput {
  enum class Kind { Press, Drag, Release, Wheel };
  Kind kind = Kind::Press;
  int touchId = 0;
  Point at;
  float notches = 0;  // Wheel
};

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

  // Either may be empty.
  void setLifecycleHandlers(std::function<void()> onMinimized, std::function<void()> onRestored);
  // Either may be empty. The stepper runs each frame's step in place of the
  // main loop's step(dt).
  void setInputObserver(std::function<void(const WindowInput&)> observer);
  void setStepper(std::function<void(double dt)> stepper);
  // As last reported to the handlers.
  bool isMinimized() const { return reportedMinimized_; }

 private:
  // Sees every event as it is queued (possibly on another thread) and notes
  // the window's latest minimised state for the loop.
  static int watchEvents(void* self, SDL_Event* event);
  void reportLifecycle();
  void noteInput(const SDL_Event& event);
  Point toDesign(int windowX, int windowY) const;

  SdlWindow& window_;
  bool stopRequested_ = false;
  std::function<void()> onMinimized_;
  std::function<void()> onRestored_;
  std::atomic<bool> minimized_{false};
  bool reportedMinimized_ = false;
  std::function<void(const WindowInput&)> inputObserver_;
  std::function<void(double dt)> stepper_;
  bool mouseDown_ = false;  // as the window sees the left button
};

}  // namespace engine
