/*
 * Drives a window frame by frame and ties it to the SceneRunner and to optional callbacks. Events
 * arrive along two paths: run() polls the window, and the watcher installed by the constructor
 * sees each event as SDL queues it. The watcher passes mouse events to the input observer at once
 * but only stores the minimised state. run() acts on that state between polling and stepping, so
 * the lifecycle handlers run on the loop's thread whichever thread queued the event.
 */
#include "engine/backend/sdl/SdlWindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/event/MainLoop.h"
#include "engine/scene/SceneRunner.h"

namespace engine {

SdlWindowLoop::SdlWindowLoop(SdlWindow& window) : window_(window) {
  SceneRunner::getInstance().setRenderContext(&window_.renderer());
  SDL_AddEventWatch(&SdlWindowLoop::watchEvents, this);
}

SdlWindowLoop::~SdlWindowLoop() {
  // The watch goes first, so no event reaches a loop whose members are being destroyed.
  SDL_DelEventWatch(&SdlWindowLoop::watchEvents, this);
  SceneRunner::getInstance().setRenderContext(nullptr);
}

void SdlWindowLoop::setLifecycleHandlers(std::function<void()> onMinimized,
                                         std::function<void()> onRestored) {
  onMinimized_ = std::move(onMinimized);
  onRestored_ = std::move(onRestored);
}

void SdlWindowLoop::setInputObserver(std::function<void(const WindowInput&)> observer) {
  inputObserver_ = std::move(observer);
}

void SdlWindowLoop::setStepper(std::function<void(double dt)> stepper) {
  stepper_ = std::move(stepper);
}

Point SdlWindowLoop::toDesign(int windowX, int windowY) const {
  // As the window converts: mouse positions in window units, the frame in
  // drawable pixels.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.sdlWindow(), &ww, &wh);
  const Size pixels = window_.pixelSize();
  // A window size of 0 leaves the factor at 1 instead of dividing by zero. With a 320-wide window
  // and 640 drawable pixels the factor is 2, so x = 100 becomes pixel 200.
  const float sx = ww > 0 ? pixels.width / ww : 1.0f;
  const float sy = wh > 0 ? pixels.height / wh : 1.0f;
  return SceneRunner::getInstance().pixelToDesign(Point(windowX * sx, windowY * sy));
}

void SdlWindowLoop::noteInput(const SDL_Event& event) {
  // Follows the window's own reading of the mouse (left button, touch 0), so
  // the observer sees exactly what the touch dispatcher is given.
  WindowInput input;
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
    mouseDown_ = true;
    input = {WindowInput::Kind::Press, 0, toDesign(event.button.x, event.button.y)};
  } else if (event.type == SDL_MOUSEMOTION && mouseDown_) {
    input = {WindowInput::Kind::Drag, 0, toDesign(event.motion.x, event.motion.y)};
  } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT &&
             mouseDown_) {
    mouseDown_ = false;
    input = {WindowInput::Kind::Release, 0, toDesign(event.button.x, event.button.y)};
  } else if (event.type == SDL_MOUSEWHEEL) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    float notches = event.wheel.preciseY;
    // SDL marks a turn as flipped when the system reverses scrolling; negating it undoes that
    // reversal.
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    input = {WindowInput::Kind::Wheel, 0, toDesign(x, y), notches};
  } else {
    return;
  }
  if (inputObserver_) inputObserver_(input);
}

int SdlWindowLoop::watchEvents(void* self, SDL_Event* event) {
  auto* loop = static_cast<SdlWindowLoop*>(self);
  // Mouse events are queued while the window pumps them on this thread, just
  // before it handles them.
  if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP ||
      event->type == SDL_MOUSEMOTION || event->type == SDL_MOUSEWHEEL) {
    loop->noteInput(*event);
    return 0;
  }
  if (event->type != SDL_WINDOWEVENT ||
      event->window.windowID != SDL_GetWindowID(loop->window_.sdlWindow()))
    return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_MINIMIZED: loop->minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: loop->minimized_ = false; break;
    default: break;
  }
  return 0;
}

void SdlWindowLoop::reportLifecycle() {
  // Only changes are reported: a window minimised twice went away once.
  const bool minimized = minimized_;
  // A minimise and a restore that both arrive between two frames cancel out here, and neither
  // handler runs.
  if (minimized == reportedMinimized_) return;
  // Stored before the call, so isMinimized() already gives the new state inside the handler.
  reportedMinimized_ = minimized;
  const std::function<void()>& handler = minimized ? onMinimized_ : onRestored_;
  if (handler) handler();
}

int64_t SdlWindowLoop::run(double seconds) {
  using Steady = std::chrono::steady_clock;
  // Clears any earlier request, so a stop() made before run() has no effect.
  stopRequested_ = false;
  const auto start = Steady::now();
  const bool limited = seconds > 0;
  const auto end = start + std::chrono::duration_cast<Steady::duration>(
                               std::chrono::duration<double>(limited ? seconds : 0.0));
  auto previous = start;
  auto deadline = start;
  int64_t frames = 0;
  while (!stopRequested_ && window_.pollEvents()) {
    const auto now = Steady::now();
    if (limited && now >= end) break;
    reportLifecycle();
    // After a 0.5 s stall dt is 0.1; previous still moves to now, so the other 0.4 s is dropped.
    const double dt =
        std::min(std::chrono::duration<double>(now - previous).count(), kMaxStepSeconds);
    previous = now;
    if (stepper_) {
      stepper_(dt);
    } else {
      MainLoop::getInstance().step(dt);
    }
    window_.present();
    ++frames;
    const auto interval = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(SceneRunner::getInstance().frameInterval()));
    deadline += interval;
    // A frame that fell far behind starts a new schedule rather than rushing.
    if (Steady::now() - deadline > interval * 4) deadline = Steady::now();
    std::this_thread::sleep_until(deadline);
  }
  return frames;
}

}  // namespace engine
