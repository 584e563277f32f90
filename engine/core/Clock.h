// The one source of "now" for the engine and the game.
//
// Production reads the system clock; tests and the headless simulator install
// a VirtualClock and move it by hand or by the main loop's fixed steps, so that
// every timer, cool-down and offline reward can be replayed exactly.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Unix time in seconds, with a fraction.
  virtual double now() const = 0;
  // Unix time in whole seconds (truncated).
  int64_t nowSeconds() const;

  // The clock everything reads. Defaults to the system clock.
  static Clock& current();
  // Installs a clock; null restores the system clock.
  static void install(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
 public:
  double now() const override;
};

// A clock that moves only when told to.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start = 1.7e9) : now_(start) {}
  double now() const override { return now_; }
  void set(double seconds) { now_ = seconds; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

// Installs a fresh VirtualClock for the life of the guard (tests, simulator).
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(double start = 1.7e9);
  ~ScopedVirtualClock();
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
  VirtualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<VirtualClock> clock_;
};

}  // namespace engine
