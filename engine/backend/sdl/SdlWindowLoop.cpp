#include "engine/backend/sdl/SdlWindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/event/MainLoop.h"
#include "engine/scene/Director.h"

namespace engine {

SdlWindowLoop::SdlWindowLoop(SdlWindow& window) : window_(window) {
  Director::getInstance().setRenderContext(&window_.renderer());
}

SdlWindowLoop::~SdlWindowLoop() {
  Director::getInstance().setRenderContext(nullptr);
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
    const double dt =
        std::min(std::chrono::duration<double>(now - previous).count(), kMaxStepSeconds);
    previous = now;
    MainLoop::getInstance().step(dt);
    window_.present();
    ++frames;
    const auto interval = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(Director::getInstance().getAnimationInterval()));
    deadline += interval;
    // A frame that fell far behind starts a new schedule rather than rushing.
    if (Steady::now() - deadline > interval * 4) deadline = Steady::now();
    std::this_thread::sleep_until(deadline);
  }
  return frames;
}

}  // namespace engine
