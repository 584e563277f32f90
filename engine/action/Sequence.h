// Composition in time: waiting (DelayTime), one action after another
// (Sequence) and actions side by side (Spawn).
//
// Sequence. Its duration is the sum of its actions'. Each action is started
// when its turn comes (so a MoveBy moves from where the previous one left the
// node) and ends with progress 1 before the next begins; several actions
// whose turns fall into one frame step all run, in order, in that step, and
// an instant action between them acts exactly once. If an action stops the
// sequence (say a CallFunc that stops the node's actions), nothing after it
// runs.
//
// Spawn. Its duration is the longest of its actions'. All start together; a
// shorter one ends (progress 1) when its own time is up.
//
// Both accept any number of actions (null ones are dropped with a log line);
// an empty one takes no time and does nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  static std::unique_ptr<DelayTime> create(double duration) {
    return std::make_unique<DelayTime>(duration);
  }
  explicit DelayTime(double duration) : ActionInterval(duration) {}
  void update(double progress) override { (void)progress; }
};

using ActionList = std::vector<std::unique_ptr<ActionInterval>>;

namespace detail {
template <typename... Actions>
ActionList makeActionList(std::unique_ptr<Actions>... actions) {
  ActionList list;
  list.reserve(sizeof...(actions));
  (list.push_back(std::move(actions)), ...);
  return list;
}
}  // namespace detail

class Sequence : public ActionInterval {
 public:
  // Sequence::create(MoveTo::create(...), DelayTime::create(...), ...).
  template <typename... Actions>
  static std::unique_ptr<Sequence> create(std::unique_ptr<Actions>... actions) {
    return createWithVector(detail::makeActionList(std::move(actions)...));
  }
  static std::unique_ptr<Sequence> createWithVector(ActionList actions) {
    return std::make_unique<Sequence>(std::move(actions));
  }
  explicit Sequence(ActionList actions);

  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  ActionList actions_;
  std::vector<double> ends_;  // time at which each action ends
  size_t current_ = 0;        // the first action not yet ended
  bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
 public:
  template <typename... Actions>
  static std::unique_ptr<Spawn> create(std::unique_ptr<Actions>... actions) {
    return createWithVector(detail::makeActionList(std::move(actions)...));
  }
  static std::unique_ptr<Spawn> createWithVector(ActionList actions) {
    return std::make_unique<Spawn>(std::move(actions));
  }
  explicit Spawn(ActionList actions);

  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  ActionList actions_;
  std::vector<bool> running_;  // started and not yet ended, per action
};

}  // namespace engine
