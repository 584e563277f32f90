// Runs the main loop without a window, in fixed steps of 1/60 s of game time.
//
// Before each step the virtual clock moves forward by one step, so game code
// reading "now" sees time pass exactly as the steps do. The clock's time is
// computed from the start of a run of steps rather than summed step by step,
// so hours of steps do not drift; if something else sets the clock between
// two steps (a test jumping ahead), stepping continues from the new time.
//
// Runs go as fast as the CPU allows (runSteps, runFor, runUntil) or paced to
// real time (runRealTime), sleeping between steps. stop(), typically called
// from inside a step, ends the current run after that step. Nothing is drawn.
// The clock must outlive the loop. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/Clock.h"

namespace engine {

class HeadlessLoop {
 public:
  static constexpr double kStepSeconds = 1.0 / 60.0;

  explicit HeadlessLoop(VirtualClock& clock) : clock_(clock) {}
  HeadlessLoop(const HeadlessLoop&) = delete;
  HeadlessLoop& operator=(const HeadlessLoop&) = delete;

  // Each returns the number of steps it ran.
  int64_t runSteps(int64_t steps);
  // Runs the fewest whole steps that cover the given game time.
  int64_t runFor(double seconds);
  // Steps until done() holds, checked before every step, or until maxSeconds
  // of game time have passed. Returns whether done() held (false for an
  // empty predicate, which runs nothing).
  bool runUntil(const std::function<bool()>& done, double maxSeconds);
  // Like runFor, but each step waits for its moment in real time. A step
  // that falls far behind does not make the following steps hurry.
  int64_t runRealTime(double seconds);

  void stop() { stopRequested_ = true; }
  int64_t getStepCount() const { return totalSteps_; }

 private:
  static int64_t stepsCovering(double seconds);
  void stepOnce();

  VirtualClock& clock_;
  double base_ = 0.0;                                          // clock time at the last re-basing
  int64_t sinceBase_ = 0;                                      // steps taken since then
  double lastSet_ = std::numeric_limits<double>::quiet_NaN();  // last time set on the clock
  int64_t totalSteps_ = 0;
  bool stopRequested_ = false;
};

}  // namespace engine
