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
  SDL_DelEventWatch(&SdlWindowLoop::watchEvents, this);
  SceneRunner::getInstance().setRenderContext(nullptr);
}

void SdlWindowLoop::setLifecycleHandlers(std::function<void()> onMinimized,
                                         std::function<void()> onRestored) {
  onMinimized_ = std::move(onMinimized);
  onRestored_ = std::move(onRestored);
}

int SdlWindowLoop::watchEvents(void* self, SDL_Event* event) {
  auto* loop = static_cast<SdlWindowLoop*>(self);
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
  if (minimized == reportedMinimized_) return;
  reportedMinimized_ = minimized;
  const std::function<void()>& handler = minimized ? onMinimized_ : onRestored_;
  if (handler) handler();
}

int64_t SdlWindowLoop::run(double seconds) {
  using Steady = std::chrono::steady_clock;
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
    const double dt =
        std::min(std::chrono::duration<double>(now - previous).count(), kMaxStepSeconds);
    previous = now;
    MainLoop::getInstance().step(dt);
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
