#include "engine/event/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MoveOutIf.h"

namespace engine {
namespace {

double sanitizeSpan(double seconds) {
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// Whether accumulated time covers a span. The tolerance absorbs the rounding
// of summed frame deltas without ever letting a timer fire early by a
// noticeable amount.
bool covers(double elapsed, double span) {
  return elapsed >= span - span * 1e-9;
}

}  // namespace

bool Scheduler::schedule(TimerCallback callback, const void* target, double interval,
                         unsigned repeat, double delay, bool paused, std::string_view key) {
  if (!callback || key.empty()) {
    logWarning("Scheduler: timer \"" + std::string(key) + "\" without callback or key ignored");
    return false;
  }
  TimersByKey& timers = byTarget_[target];
  if (auto existing = timers.find(key); existing != timers.end()) {
    existing->second->interval = sanitizeSpan(interval);
    return true;
  }
  delay = sanitizeSpan(delay);
  unsigned firings = repeat == kRepeatAlways ? kRepeatAlways : repeat + 1;
  auto timer =
      std::make_unique<Timer>(Timer{target, std::string(key), std::move(callback),
                                    sanitizeSpan(interval), delay, firings, delay > 0, paused});
  timers.emplace(timer->key, timer.get());
  timers_.push_back(std::move(timer));
  return true;
}

bool Scheduler::scheduleOnce(TimerCallback callback, const void* target, double delay,
                             std::string_view key) {
  // A zero delay still waits for the next update rather than firing at once.
  return schedule(std::move(callback), target, 0.0, 0, delay, false, key);
}

namespace {

// Moves the cancelled entries of a list into `dead`, keeping the order of
// the rest.
template <typename T>
void moveOutCancelled(std::vector<std::unique_ptr<T>>& list,
                      std::vector<std::unique_ptr<T>>& dead) {
  moveOutIf(list, dead, [](const T& entry) { return entry.cancelled; });
}

}  // namespace

void Scheduler::sweep() {
  cancelledWhileUpdating_ = false;
  // The callbacks die only once the lists are whole again: what they hold
  // may reach the scheduler from its destructor.
  std::vector<std::unique_ptr<Timer>> deadTimers;
  std::vector<std::unique_ptr<Update>> deadUpdates;
  moveOutCancelled(timers_, deadTimers);
  moveOutCancelled(updates_, deadUpdates);
  moveOutCancelled(addedUpdates_, deadUpdates);
}

void Scheduler::remove(Timer& timer) {
  timer.cancelled = true;
  if (auto target = byTarget_.find(timer.target); target != byTarget_.end()) {
    target->second.erase(timer.key);
    if (target->second.empty()) byTarget_.erase(target);
  }
  // Inside an update the timer may be the one firing: it leaves at the end.
  if (updating_)
    cancelledWhileUpdating_ = true;
  else
    sweep();
}

void Scheduler::unschedule(std::string_view key, const void* target) {
  auto timers = byTarget_.find(target);
  if (timers == byTarget_.end()) return;
  auto timer = timers->second.find(key);
  if (timer == timers->second.end()) return;
  remove(*timer->second);
}

void Scheduler::unscheduleAllOf(const void* target) {
  auto timers = byTarget_.find(target);
  if (timers != byTarget_.end()) {
    for (auto& [key, timer] : timers->second)
      timer->cancelled = true;
    byTarget_.erase(timers);
    if (updating_)
      cancelledWhileUpdating_ = true;
    else
      sweep();
  }
  unscheduleUpdate(target);
  pausedTargets_.erase(target);
}

bool Scheduler::isScheduled(std::string_view key, const void* target) const {
  auto timers = byTarget_.find(target);
  return timers != byTarget_.end() && timers->second.find(key) != timers->second.end();
}

void Scheduler::pauseTarget(const void* target) {
  pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
  pausedTargets_.erase(target);
  auto timers = byTarget_.find(target);
  if (timers == byTarget_.end()) return;
  for (auto& [key, timer] : timers->second)
    timer->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  return isPaused(target);
}

void Scheduler::scheduleUpdate(const void* target, int priority, TimerCallback callback) {
  if (!callback) {
    logWarning("Scheduler: empty update ignored");
    return;
  }
  unscheduleUpdate(target);
  auto update = std::make_unique<Update>(Update{target, priority, std::move(callback)});
  // Inside an update, a new update joins the list when it ends and runs
  // from the next one.
  if (updating_)
    addedUpdates_.push_back(std::move(update));
  else
    insertUpdate(std::move(update));
}

void Scheduler::insertUpdate(std::unique_ptr<Update> update) {
  auto position = std::upper_bound(
      updates_.begin(), updates_.end(), update->priority,
      [](int value, const std::unique_ptr<Update>& u) { return value < u->priority; });
  updates_.insert(position, std::move(update));
}

void Scheduler::unscheduleUpdate(const void* target) {
  bool found = false;
  for (auto* list : {&updates_, &addedUpdates_}) {
    for (const auto& update : *list) {
      if (update->target != target || update->cancelled) continue;
      update->cancelled = true;
      found = true;
    }
  }
  if (!found) return;
  if (updating_)
    cancelledWhileUpdating_ = true;
  else
    sweep();
}

void Scheduler::update(double dt) {
  if (updating_) {
    logWarning("Scheduler: update called from inside an update; ignored");
    return;
  }
  dt = sanitizeSpan(dt);
  updating_ = true;
  runUpdates(dt);
  // By index and up to the count at the start: a timer added meanwhile is
  // appended and starts at the next update; a removed one stays listed (and
  // alive through its own callback) until the sweep below.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i)
    runTimer(*timers_[i], dt);
  updating_ = false;
  if (cancelledWhileUpdating_) sweep();
  if (!addedUpdates_.empty()) {
    std::vector<std::unique_ptr<Update>> added;
    added.swap(addedUpdates_);
    for (auto& update : added) {
      if (!update->cancelled) insertUpdate(std::move(update));
    }
  }
}

void Scheduler::runUpdates(double dt) {
  // Nothing joins or leaves the list during the walk (see scheduleUpdate
  // and unscheduleUpdate), so positions hold.
  for (const auto& update : updates_) {
    if (!update->cancelled && !isPaused(update->target)) update->callback(dt);
  }
}

bool Scheduler::isRunnable(const Timer& timer) const {
  return !timer.cancelled && !timer.paused && !isPaused(timer.target);
}

void Scheduler::runTimer(Timer& timer, double dt) {
  if (!isRunnable(timer)) return;
  timer.elapsed += dt;
  if (timer.waitingForDelay) {
    if (!covers(timer.elapsed, timer.delay)) return;
    timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
    timer.waitingForDelay = false;
    // An every-frame timer has had this frame's firing with the delay.
    if (!fire(timer, timer.delay) || timer.interval <= 0) return;
  } else if (timer.interval <= 0) {
    fire(timer, dt);
    return;
  }
  for (int firings = 0; timer.interval > 0 && covers(timer.elapsed, timer.interval); ++firings) {
    if (firings == kMaxCatchUpFirings) {
      timer.elapsed = 0;
      return;
    }
    timer.elapsed -= timer.interval;
    if (!fire(timer, timer.interval)) return;
  }
}

bool Scheduler::fire(Timer& timer, double dt) {
  if (timer.remaining != kRepeatAlways) {
    // The last firing leaves the table first, so its callback may schedule
    // the same key afresh.
    if (--timer.remaining == 0) remove(timer);
  }
  timer.callback(dt);
  return isRunnable(timer);
}

}  // namespace engine
