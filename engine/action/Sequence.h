// Composition in time: waiting (Wait), one action after another
// (Sequence) and actions side by side (Together).
//
// Sequence. Its duration is the sum of its actions'. Each action is started
// when its turn comes (so a MoveBy moves from where the previous one left the
// node) and ends with progress 1 before the next begins; several actions
// whose turns fall into one frame step all run, in order, in that step, and
// an instant action between them acts exactly once. If an action stops the
// sequence (say a Call that stops the node's actions), nothing after it
// runs.
//
// Together. Its duration is the longest of its actions'. All start together; a
// shorter one ends (progress 1) when its own time is up.
//
// Both accept any number of actions (null ones are dropped with a log line);
// an empty one takes no time and does nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Wait : public TimedAction {
 public:
  static std::unique_ptr<Wait> create(double duration) { return std::make_unique<Wait>(duration); }
  explicit Wait(double duration) : TimedAction(duration) {}
  void update(double progress) override { (void)progress; }
};

using ActionList = std::vector<std::unique_ptr<TimedAction>>;

namespace detail {
template <typename... Actions>
ActionList makeActionList(std::unique_ptr<Actions>... actions) {
  ActionList list;
  list.reserve(sizeof...(actions));
  (list.push_back(std::move(actions)), ...);
  return list;
}
}  // namespace detail

class Sequence : public TimedAction {
 public:
  // Sequence::create(MoveTo::create(...), Wait::create(...), ...).
  template <typename... Actions>
  static std::unique_ptr<Sequence> create(std::unique_ptr<Actions>... actions) {
    return createWithVector(detail::makeActionList(std::move(actions)...));
  }
  static std::unique_ptr<Sequence> createWithVector(ActionList actions) {
    return std::make_unique<Sequence>(std::move(actions));
  }
  explicit Sequence(ActionList actions);

  void start(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  ActionList actions_;
  std::vector<double> ends_;  // time at which each action ends
  size_t current_ = 0;        // the first action not yet ended
  bool currentStarted_ = false;
};

class Together : public TimedAction {
 public:
  template <typename... Actions>
  static std::unique_ptr<Together> create(std::unique_ptr<Actions>... actions) {
    return createWithVector(detail::makeActionList(std::move(actions)...));
  }
  static std::unique_ptr<Together> createWithVector(ActionList actions) {
    return std::make_unique<Together>(std::move(actions));
  }
  explicit Together(ActionList actions);

  void start(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  ActionList actions_;
  std::vector<bool> running_;  // started and not yet ended, per action
};

}  // namespace engine
