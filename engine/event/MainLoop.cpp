#include "engine/event/MainLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/event/Scheduler.h"

namespace engine {

void MainLoop::step(double dt) {
  if (stepping_) {
    logWarning("MainLoop: step called from inside a step; ignored");
    return;
  }
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  stepping_ = true;
  MainThreadQueue::getInstance().drain();
  if (animating_) {
    Scheduler::getInstance().update(dt);
    runPhases(dt);
  }
  runDeferred();
  if (endOfStep_) {
    // A copy, so that the hook may replace or remove itself.
    std::function<void()> hook = endOfStep_;
    hook();
  }
  ++steps_;
  stepping_ = false;
}

void MainLoop::runPhases(double dt) {
  const auto snapshot = phases_;
  for (const auto& phase : snapshot) {
    if (!phase->removed) phase->function(dt);
  }
}

void MainLoop::runDeferred() {
  std::vector<std::function<void()>> batch;
  batch.swap(deferred_);
  for (auto& work : batch)
    work();
}

void MainLoop::addPhase(std::string_view name, PhaseFunction function, int rank) {
  if (!function) {
    logWarning("MainLoop: empty phase \"" + std::string(name) + "\" ignored");
    return;
  }
  removePhase(name);
  auto position = std::upper_bound(
      phases_.begin(), phases_.end(), rank,
      [](int value, const std::shared_ptr<Phase>& phase) { return value < phase->rank; });
  phases_.insert(position,
                 std::make_shared<Phase>(Phase{std::string(name), std::move(function), rank}));
}

void MainLoop::removePhase(std::string_view name) {
  std::erase_if(phases_, [name](const std::shared_ptr<Phase>& phase) {
    if (phase->name != name) return false;
    phase->removed = true;
    return true;
  });
}

bool MainLoop::hasPhase(std::string_view name) const {
  return std::any_of(phases_.begin(), phases_.end(),
                     [name](const std::shared_ptr<Phase>& phase) { return phase->name == name; });
}

void MainLoop::deferToEndOfStep(std::function<void()> work) {
  if (work) deferred_.push_back(std::move(work));
}

}  // namespace engine
