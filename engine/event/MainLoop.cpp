/*
 * Runs one frame at a time: step drains posted work, lets time pass for the scheduler and the
 * phases, then flushes deferred work and calls the hook. stepping_ turns away a nested step, and
 * runningPhases_ keeps phases_ unchanged while it is walked. As long as that second flag is set,
 * addPhase parks new phases in added_ and removePhase only marks old ones; settlePhases then
 * applies both.
 */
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
  // Phases receive dt as it is, so a NaN or negative value has to be stopped here.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  stepping_ = true;
  MainThreadQueue::getInstance().drain();
  if (animating_) {
    Scheduler::getInstance().update(dt);
    runPhases(dt);
  }
  // After the phases, so what they defer still runs in this step. Work deferred by the hook below
  // comes too late and waits for the next one.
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
  // In place: a phase added meanwhile waits in added_, a removed one is
  // only marked, so positions hold; both lists are settled afterwards.
  runningPhases_ = true;
  for (const auto& phase : phases_) {
    if (!phase->removed) phase->function(dt);
  }
  runningPhases_ = false;
  settlePhases();
}

void MainLoop::settlePhases() {
  std::erase_if(phases_, [](const std::unique_ptr<Phase>& phase) { return phase->removed; });
  if (added_.empty()) return;
  std::vector<std::unique_ptr<Phase>> added;
  added.swap(added_);
  for (auto& phase : added) {
    if (!phase->removed) insertPhase(std::move(phase));
  }
}

void MainLoop::insertPhase(std::unique_ptr<Phase> phase) {
  // upper_bound puts equal ranks in order of arrival: with ranks 100, 200, 300, a new 200 lands
  // just before the 300.
  auto position =
      std::upper_bound(phases_.begin(), phases_.end(), phase->rank,
                       [](int value, const std::unique_ptr<Phase>& p) { return value < p->rank; });
  phases_.insert(position, std::move(phase));
}

void MainLoop::runDeferred() {
  if (deferred_.empty()) return;
  std::vector<std::function<void()>> batch;
  batch.swap(deferred_);
  for (auto& work : batch)
    work();
  // The storage goes back for the next step unless new work took its place.
  batch.clear();
  if (deferred_.empty()) deferred_.swap(batch);
}

void MainLoop::addPhase(std::string_view name, PhaseFunction function, int rank) {
  if (!function) {
    logWarning("MainLoop: empty phase \"" + std::string(name) + "\" ignored");
    return;
  }
  // A replacement counts as new: it goes behind the phases of equal rank. If it is made during the
  // run, the new function first runs in the next step.
  removePhase(name);
  auto phase = std::make_unique<Phase>(Phase{std::string(name), std::move(function), rank});
  if (runningPhases_)
    added_.push_back(std::move(phase));
  else
    insertPhase(std::move(phase));
}

void MainLoop::removePhase(std::string_view name) {
  bool found = false;
  for (auto* list : {&phases_, &added_}) {
    for (const auto& phase : *list) {
      if (phase->name != name || phase->removed) continue;
      // Erasing here could destroy a function that is still executing, since a phase may remove
      // itself.
      phase->removed = true;
      found = true;
    }
  }
  if (found && !runningPhases_) settlePhases();
}

bool MainLoop::hasPhase(std::string_view name) const {
  for (const auto* list : {&phases_, &added_}) {
    for (const auto& phase : *list) {
      if (phase->name == name && !phase->removed) return true;
    }
  }
  return false;
}

void MainLoop::deferToEndOfStep(std::function<void()> work) {
  if (work) deferred_.push_back(std::move(work));
}

}  // namespace engine
