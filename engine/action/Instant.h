// Instant actions: work done at one moment, as a step of a longer action.
//
// An instant action is an interval action of length 0. Run on its own it acts
// on the first step after it was started and is then done; inside a sequence
// or a repeat it acts when its turn comes, once per start (a repeat restarts
// it, so it acts once per cycle).
#pragma once

#include <functional>
#include <memory>

#include "engine/action/Action.h"

namespace engine {

class InstantAction : public TimedAction {
 public:
  InstantAction() : TimedAction(0.0) {}

  void start(Node* target) override;
  // Acts on the first update after a start, whatever the progress.
  void update(double progress) final;

 protected:
  // Called once per start, with a target set.
  virtual void perform() = 0;

 private:
  bool performed_ = false;
};

// Calls a function. The function may stop or remove the target.
class Call : public InstantAction {
 public:
  static std::unique_ptr<Call> create(std::function<void()> function) {
    return std::make_unique<Call>(std::move(function));
  }
  explicit Call(std::function<void()> function) : function_(std::move(function)) {}

 protected:
  void perform() override;

 private:
  std::function<void()> function_;
};

// Calls a function with the target.
class CallWithNode : public InstantAction {
 public:
  static std::unique_ptr<CallWithNode> create(std::function<void(Node*)> function) {
    return std::make_unique<CallWithNode>(std::move(function));
  }
  explicit CallWithNode(std::function<void(Node*)> function) : function_(std::move(function)) {}

 protected:
  void perform() override;

 private:
  std::function<void(Node*)> function_;
};

class Show : public InstantAction {
 public:
  static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }

 protected:
  void perform() override;
};

class Hide : public InstantAction {
 public:
  static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }

 protected:
  void perform() override;
};

// Removes the target from its parent (with cleanup). The node stays valid
// until the end of the frame step, so the rest of the step is safe.
class RemoveSelf : public InstantAction {
 public:
  static std::unique_ptr<RemoveSelf> create() { return std::make_unique<RemoveSelf>(); }

 protected:
  void perform() override;
};

}  // namespace engine
