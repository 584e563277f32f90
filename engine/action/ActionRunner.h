// Runs actions on their targets, one step per frame.
//
// The runner owns every running action. Each main-loop step (phase
// "actions") it steps the actions in the order they were started, then stops
// and destroys the ones that are done. Contract:
// - runAction starts the action on its target at once (start); its
//   first step comes with the next "actions" phase, also when it was started
//   from inside another action's step.
// - An action stopped (by tag, by target, or by itself or another action
//   while stepping) gets stop() once and is never stepped again; an action
//   whose step stops it is destroyed only after that step returns.
// - The pointer runAction returns stays valid while the action runs; it is
//   only compared, never followed, by the stop and query calls.
// - pauseTarget holds a target's actions (their time does not pass) until
//   resumeTarget; stopAllActionsOf also forgets the paused state.
// The runner joins the main loop when it is first used. Main thread only.
// Stopped actions are only marked while the runner is stepping or stopping
// (so a step never sees the list shift under it, and no list is copied per
// frame); they are destroyed once that is over.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/SingletonRegistry.h"

namespace engine {

class ActionRunner {
 public:
  static ActionRunner& getInstance() { return Singleton<ActionRunner>::instance(); }

  ActionRunner(const ActionRunner&) = delete;
  ActionRunner& operator=(const ActionRunner&) = delete;

  // Returns the running action, or null (with a log line) for a null action.
  Action* runAction(Node* target, std::unique_ptr<Action> action);
  void stopAction(const Action* action);
  // Stops the first running action of the target with the tag.
  void stopActionByTag(const Node* target, int tag);
  void stopAllActionsByTag(const Node* target, int tag);
  void stopAllActionsOf(const Node* target);

  Action* getActionByTag(const Node* target, int tag) const;
  size_t runningActionCount(const Node* target) const;

  void pauseTarget(const Node* target) { pausedTargets_.insert(target); }
  void resumeTarget(const Node* target) { pausedTargets_.erase(target); }

  // Steps every running action of an unpaused target by dt seconds.
  void update(double dt);

 private:
  friend class Singleton<ActionRunner>;
  ActionRunner();

  struct Running {
    const Node* target;
    std::unique_ptr<Action> action;
    bool stopped = false;  // unlisted: skipped by every call, destroyed by sweep
  };

  // Marks and stops entries matching pred; at most one if firstOnly.
  template <typename Pred>
  void stopMatching(Pred pred, bool firstOnly);
  // Marks the entry stopped and calls its stop().
  void finish(Running& running);
  // Destroys the stopped entries unless a step or a stop is under way.
  void sweep();
  bool isPaused(const Node* target) const {
    return !pausedTargets_.empty() && pausedTargets_.contains(target);
  }

  std::vector<std::unique_ptr<Running>> running_;  // in order of start
  std::unordered_set<const Node*> pausedTargets_;
  int busy_ = 0;  // steps and stops under way
  bool anyStopped_ = false;
};

}  // namespace engine
