#include "engine/event/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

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
      std::make_shared<Timer>(Timer{target, std::string(key), std::move(callback),
                                    sanitizeSpan(interval), delay, firings, delay > 0, paused});
  timers.emplace(timer->key, timer);
  timers_.push_back(std::move(timer));
  return true;
}

bool Scheduler::scheduleOnce(TimerCallback callback, const void* target, double delay,
                             std::string_view key) {
  // A zero delay still waits for the next update rather than firing at once.
  return schedule(std::move(callback), target, 0.0, 0, delay, false, key);
}

void Scheduler::remove(const std::shared_ptr<Timer>& timer) {
  timer->cancelled = true;
  std::erase(timers_, timer);
  auto target = byTarget_.find(timer->target);
  if (target == byTarget_.end()) return;
  target->second.erase(timer->key);
  if (target->second.empty()) byTarget_.erase(target);
}

void Scheduler::unschedule(std::string_view key, const void* target) {
  auto timers = byTarget_.find(target);
  if (timers == byTarget_.end()) return;
  auto timer = timers->second.find(key);
  if (timer == timers->second.end()) return;
  remove(std::shared_ptr<Timer>(timer->second));
}

void Scheduler::unscheduleAllOf(const void* target) {
  auto timers = byTarget_.find(target);
  if (timers != byTarget_.end()) {
    for (auto& [key, timer] : timers->second)
      timer->cancelled = true;
    byTarget_.erase(timers);
    std::erase_if(timers_, [](const std::shared_ptr<Timer>& timer) { return timer->cancelled; });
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
  return pausedTargets_.contains(target);
}

void Scheduler::scheduleUpdate(const void* target, int priority, TimerCallback callback) {
  if (!callback) {
    logWarning("Scheduler: empty update ignored");
    return;
  }
  unscheduleUpdate(target);
  auto position = std::upper_bound(
      updates_.begin(), updates_.end(), priority,
      [](int value, const std::shared_ptr<Update>& update) { return value < update->priority; });
  updates_.insert(position,
                  std::make_shared<Update>(Update{target, priority, std::move(callback)}));
}

void Scheduler::unscheduleUpdate(const void* target) {
  std::erase_if(updates_, [target](const std::shared_ptr<Update>& update) {
    if (update->target != target) return false;
    update->cancelled = true;
    return true;
  });
}

void Scheduler::update(double dt) {
  if (updating_) {
    logWarning("Scheduler: update called from inside an update; ignored");
    return;
  }
  dt = sanitizeSpan(dt);
  updating_ = true;
  runUpdates(dt);
  // Copies keep every timer alive through its own callback and leave out the
  // timers added meanwhile, which start at the next update.
  const auto snapshot = timers_;
  for (const auto& timer : snapshot)
    runTimer(timer, dt);
  updating_ = false;
}

void Scheduler::runUpdates(double dt) {
  const auto snapshot = updates_;
  for (const auto& update : snapshot) {
    if (!update->cancelled && !isTargetPaused(update->target)) update->callback(dt);
  }
}

bool Scheduler::isRunnable(const Timer& timer) const {
  return !timer.cancelled && !timer.paused && !isTargetPaused(timer.target);
}

void Scheduler::runTimer(const std::shared_ptr<Timer>& timer, double dt) {
  if (!isRunnable(*timer)) return;
  timer->elapsed += dt;
  if (timer->waitingForDelay) {
    if (!covers(timer->elapsed, timer->delay)) return;
    timer->elapsed = std::max(0.0, timer->elapsed - timer->delay);
    timer->waitingForDelay = false;
    // An every-frame timer has had this frame's firing with the delay.
    if (!fire(timer, timer->delay) || timer->interval <= 0) return;
  } else if (timer->interval <= 0) {
    fire(timer, dt);
    return;
  }
  for (int firings = 0; timer->interval > 0 && covers(timer->elapsed, timer->interval); ++firings) {
    if (firings == kMaxCatchUpFirings) {
      timer->elapsed = 0;
      return;
    }
    timer->elapsed -= timer->interval;
    if (!fire(timer, timer->interval)) return;
  }
}

bool Scheduler::fire(const std::shared_ptr<Timer>& timer, double dt) {
  if (timer->remaining != kRepeatAlways) {
    // The last firing leaves the table first, so its callback may schedule
    // the same key afresh.
    if (--timer->remaining == 0) remove(timer);
  }
  timer->callback(dt);
  return isRunnable(*timer);
}

}  // namespace engine
