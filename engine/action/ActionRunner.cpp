#include "engine/action/ActionRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MoveOutIf.h"
#include "engine/event/MainLoop.h"

namespace engine {

ActionRunner::ActionRunner() {
  // The phase looks the runner up on every step instead of holding on to it,
  // so a runner that has been destroyed can never be reached.
  MainLoop::getInstance().addPhase(
      "actions", [](double dt) { ActionRunner::getInstance().update(dt); }, kPhaseRankActions);
}

Action* ActionRunner::runAction(Node* target, std::unique_ptr<Action> action) {
  if (!action) {
    logWarning("ActionRunner: null action ignored");
    return nullptr;
  }
  Action* started = action.get();
  running_.push_back(std::make_unique<Running>(Running{target, std::move(action)}));
  started->start(target);
  return started;
}

void ActionRunner::finish(Running& running) {
  running.stopped = true;
  anyStopped_ = true;
  running.action->stop();
}

void ActionRunner::sweep() {
  if (busy_ > 0 || !anyStopped_) return;
  anyStopped_ = false;
  // The stopped ones are moved out before they die: a destructor that
  // reaches the runner finds the list whole.
  std::vector<std::unique_ptr<Running>> dead;
  moveOutIf(running_, dead, [](const Running& running) { return running.stopped; });
}

template <typename Pred>
void ActionRunner::stopMatching(Pred pred, bool firstOnly) {
  // Mark first, then call stop(): a stop() that stops other actions must
  // see these as gone already.
  std::vector<Running*> matched;
  for (const auto& running : running_) {
    if (running->stopped || !pred(*running)) continue;
    running->stopped = true;
    anyStopped_ = true;
    matched.push_back(running.get());
    if (firstOnly) break;
  }
  if (matched.empty()) return;
  ++busy_;
  for (Running* running : matched)
    running->action->stop();
  --busy_;
  sweep();
}

void ActionRunner::stopAction(const Action* action) {
  stopMatching([action](const Running& r) { return r.action.get() == action; }, true);
}

void ActionRunner::stopActionByTag(const Node* target, int tag) {
  stopMatching([=](const Running& r) { return r.target == target && r.action->getTag() == tag; },
               true);
}

void ActionRunner::stopAllActionsByTag(const Node* target, int tag) {
  stopMatching([=](const Running& r) { return r.target == target && r.action->getTag() == tag; },
               false);
}

void ActionRunner::stopAllActionsOf(const Node* target) {
  stopMatching([target](const Running& r) { return r.target == target; }, false);
  pausedTargets_.erase(target);
}

Action* ActionRunner::getActionByTag(const Node* target, int tag) const {
  for (const auto& running : running_) {
    if (!running->stopped && running->target == target && running->action->getTag() == tag) {
      return running->action.get();
    }
  }
  return nullptr;
}

size_t ActionRunner::runningActionCount(const Node* target) const {
  return static_cast<size_t>(std::count_if(
      running_.begin(), running_.end(),
      [target](const auto& running) { return !running->stopped && running->target == target; }));
}

void ActionRunner::update(double dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  // By index and up to the count at the start: actions started meanwhile
  // are appended and wait for the next step; nothing leaves the list before
  // the sweep at the end, so an action outlives a step that stops it.
  ++busy_;
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& running = *running_[i];
    if (running.stopped || isPaused(running.target)) continue;
    running.action->step(dt);
    if (!running.stopped && running.action->isDone()) finish(running);
  }
  --busy_;
  sweep();
}

}  // namespace engine
