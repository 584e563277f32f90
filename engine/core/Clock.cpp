/*
 * Holds one process-wide clock, built on first use, that current() reads and install() swaps.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

std::shared_ptr<Clock>& installed() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

}  // namespace

int64_t Clock::nowSeconds() const {
  // Rounds down, so 10.9 gives 10 and -0.5 gives -1.
  return static_cast<int64_t>(std::floor(now()));
}

Clock& Clock::current() {
  return *installed();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

ScopedVirtualClock::ScopedVirtualClock(double start)
    : clock_(std::make_shared<VirtualClock>(start)) {
  Clock::install(clock_);
}

ScopedVirtualClock::~ScopedVirtualClock() {
  // Null brings back the system clock, whatever was installed before this guard, so guards do not
  // nest.
  Clock::install(nullptr);
}

}  // namespace engine
