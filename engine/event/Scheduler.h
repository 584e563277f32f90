// Timers and per-frame updates, grouped by the target they belong to.
//
// A target is an opaque pointer (a node, or any object that owns timers; null
// is a valid target for global work). When a target dies its owner calls
// unscheduleAllOf, after which nothing scheduled for it ever runs.
// Time moves only through update(dt), called once per frame step by the main
// loop; the scheduler never reads a clock.
//
// Timers, contract:
// - A timer is identified by (key, target). Scheduling an existing key on the
//   same target only changes its interval; it never adds a second timer.
// - The first firing comes after `delay` seconds when delay > 0, else after
//   one interval; after that one firing per interval. A timer fires
//   1 + repeat times, or for ever with kRepeatAlways. scheduleOnce fires once.
// - Interval 0 fires once per update and is passed the frame's dt. Otherwise
//   the callback is passed the interval (the delay for a delayed first firing).
//   A large dt fires the timer once per interval that fits, at most
//   kMaxCatchUpFirings times in one update; the rest of a long stall is
//   dropped and the timer starts a fresh interval.
// - Accumulated time is compared with a small relative tolerance, so that six
//   frames of 1/60 s fire a 0.1 s timer although their floating-point sum
//   falls a hair short.
// - Changes from inside callbacks are safe: a timer unscheduled (by itself or
//   by another callback) never fires afterwards; a timer or update added
//   during an update first runs at the next update.
//
// Pausing: pauseTarget stops every timer and the update of a target, present
// and future, until resumeTarget. A timer scheduled with paused = true waits
// for resumeTarget of its target as well. Paused time is not counted.
//
// Updates: at most one per target, run every update before the timers, in
// ascending priority (equal priorities in order of scheduling), passed the
// frame's dt. Main thread only.
//
// An update walks the lists in place, without copying them: what is removed
// meanwhile is only marked and leaves the lists when the update ends, so a
// timer or update outlives its own callback.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/SingletonRegistry.h"

namespace engine {

using TimerCallback = std::function<void(double dt)>;

inline constexpr unsigned kRepeatAlways = std::numeric_limits<unsigned>::max();

class Scheduler {
 public:
  static constexpr int kMaxCatchUpFirings = 1000;

  static Scheduler& getInstance() { return Singleton<Scheduler>::instance(); }

  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Returns false (with a log line) for an empty callback or key, which
  // schedule nothing. Negative or non-finite intervals and delays count as 0.
  bool schedule(TimerCallback callback, const void* target, double interval, unsigned repeat,
                double delay, bool paused, std::string_view key);
  bool scheduleOnce(TimerCallback callback, const void* target, double delay, std::string_view key);
  void unschedule(std::string_view key, const void* target);
  // Removes the target's timers, its update and its paused state.
  void unscheduleAllOf(const void* target);
  bool isScheduled(std::string_view key, const void* target) const;

  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Replaces the target's update if it has one.
  void scheduleUpdate(const void* target, int priority, TimerCallback callback);
  void unscheduleUpdate(const void* target);

  // Advances time by dt seconds (negative or non-finite counts as 0).
  void update(double dt);

 private:
  friend class Singleton<Scheduler>;
  Scheduler() = default;

  struct Timer {
    const void* target;
    std::string key;
    TimerCallback callback;
    double interval;
    double delay;
    unsigned remaining;  // firings left; kRepeatAlways never counts down
    bool waitingForDelay;
    bool paused;
    bool cancelled = false;
    double elapsed = 0.0;
  };
  struct Update {
    const void* target;
    int priority;
    TimerCallback callback;
    bool cancelled = false;
  };
  using TimersByKey = std::map<std::string, Timer*, std::less<>>;

  bool isPaused(const void* target) const {
    return !pausedTargets_.empty() && pausedTargets_.contains(target);
  }
  bool isRunnable(const Timer& timer) const;
  void runUpdates(double dt);
  void runTimer(Timer& timer, double dt);
  // Fires once; false when the timer must not fire again in this update.
  bool fire(Timer& timer, double dt);
  // Unlists the timer by its key at once; it leaves timers_ now, or when the
  // update under way ends.
  void remove(Timer& timer);
  // Drops the cancelled timers and updates from the lists.
  void sweep();
  // Puts an update in priority order, after those of equal priority.
  void insertUpdate(std::unique_ptr<Update> update);

  // Timers in order of scheduling, which is also the order they fire in, so
  // that a replay of the same inputs gives the same sequence. They own the
  // timers; byTarget_ finds them by target and key.
  std::vector<std::unique_ptr<Timer>> timers_;
  std::map<const void*, TimersByKey> byTarget_;
  std::vector<std::unique_ptr<Update>> updates_;  // sorted by priority
  // Scheduled during the update under way; they join updates_ when it ends.
  std::vector<std::unique_ptr<Update>> addedUpdates_;
  std::unordered_set<const void*> pausedTargets_;
  bool updating_ = false;
  bool cancelledWhileUpdating_ = false;
};

}  // namespace engine
