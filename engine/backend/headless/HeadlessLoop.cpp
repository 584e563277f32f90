/*
 * Advances the virtual clock and then the main loop by one fixed step at a time. The run methods
 * share stepOnce() and differ in when they stop and whether they sleep. A run clears
 * stopRequested_ as it starts, so an earlier stop() does not affect it.
 */
#include "engine/backend/headless/HeadlessLoop.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/event/MainLoop.h"

namespace engine {

int64_t HeadlessLoop::stepsCovering(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // The tolerance keeps "one second" at 60 steps despite rounding.
  return static_cast<int64_t>(std::ceil(seconds / kStepSeconds - 1e-6));
}

void HeadlessLoop::stepOnce() {
  // lastSet_ starts as NaN, which equals nothing, so the first step takes its base from the clock.
  if (clock_.now() != lastSet_) {
    base_ = clock_.now();
    sinceBase_ = 0;
  }
  ++sinceBase_;
  lastSet_ = base_ + static_cast<double>(sinceBase_) * kStepSeconds;
  clock_.set(lastSet_);
  MainLoop::getInstance().step(kStepSeconds);
  ++totalSteps_;
}

int64_t HeadlessLoop::runSteps(int64_t steps) {
  stopRequested_ = false;
  int64_t ran = 0;
  while (ran < steps && !stopRequested_) {
    stepOnce();
    ++ran;
  }
  return ran;
}

int64_t HeadlessLoop::runFor(double seconds) {
  return runSteps(stepsCovering(seconds));
}

bool HeadlessLoop::runUntil(const std::function<bool()>& done, double maxSeconds) {
  if (!done) {
    logWarning("HeadlessLoop: runUntil without a predicate ignored");
    return false;
  }
  stopRequested_ = false;
  const int64_t limit = stepsCovering(maxSeconds);
  for (int64_t ran = 0; !done(); ++ran) {
    // done() is tested after the last allowed step too, and wins over a stop() from that step.
    if (ran == limit || stopRequested_) return false;
    stepOnce();
  }
  return true;
}

int64_t HeadlessLoop::runRealTime(double seconds) {
  using Steady = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(kStepSeconds));
  const auto maxLag = period * 15;
  stopRequested_ = false;
  const int64_t steps = stepsCovering(seconds);
  auto deadline = Steady::now();
  int64_t ran = 0;
  while (ran < steps && !stopRequested_) {
    std::this_thread::sleep_until(deadline);
    stepOnce();
    ++ran;
    deadline += period;
    // More than 15 periods (0.25 s) late, the schedule restarts from now; smaller lags are caught
    // up without sleeping.
    if (Steady::now() - deadline > maxLag) deadline = Steady::now();
  }
  return ran;
}

}  // namespace engine
