#include "engine/action/ActionRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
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
  running_.push_back(std::make_shared<Running>(Running{target, std::move(action)}));
  started->start(target);
  return started;
}

void ActionRunner::finish(Running& running) {
  running.stopped = true;
  running.action->stop();
}

template <typename Pred>
void ActionRunner::stopMatching(Pred pred, bool firstOnly) {
  // Unlist first, then call stop(): a stop() that stops other actions must
  // see a consistent list.
  std::vector<std::shared_ptr<Running>> matched;
  for (auto it = running_.begin(); it != running_.end();) {
    if (!pred(**it)) {
      ++it;
      continue;
    }
    matched.push_back(*it);
    it = running_.erase(it);
    if (firstOnly) break;
  }
  for (auto& running : matched)
    finish(*running);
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
    if (running->target == target && running->action->getTag() == tag) {
      return running->action.get();
    }
  }
  return nullptr;
}

size_t ActionRunner::runningActionCount(const Node* target) const {
  return static_cast<size_t>(
      std::count_if(running_.begin(), running_.end(),
                    [target](const auto& running) { return running->target == target; }));
}

void ActionRunner::update(double dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  // The copy keeps an action alive through a step that stops it and leaves
  // out actions started meanwhile.
  const auto snapshot = running_;
  for (const auto& running : snapshot) {
    if (running->stopped || pausedTargets_.contains(running->target)) continue;
    running->action->step(dt);
    if (!running->stopped && running->action->isDone()) {
      std::erase(running_, running);
      finish(*running);
    }
  }
}

}  // namespace engine
