// Actions: work spread over time on a target node.
//
// An action is started on a target, stepped with frame deltas by its owner
// (the node's action runner) and stopped when done or when its node goes.
// TimedAction is the base of every action with a duration: it turns
// elapsed time into a progress from 0 to 1 and calls update(progress).
#pragma once

#include <algorithm>
#include <memory>

namespace engine {

class Node;

class Action {
 public:
  virtual ~Action() = default;
  virtual void start(Node* target) { target_ = target; }
  virtual void step(double dt) = 0;
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const = 0;

  Node* target() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;
};

class TimedAction : public Action {
 public:
  explicit TimedAction(double duration) : duration_(std::max(0.0, duration)) {}

  void start(Node* target) override {
    Action::start(target);
    elapsed_ = 0.0;
    firstStep_ = true;
  }

  void step(double dt) override {
    // The first step only starts the clock, so a zero-length action still
    // reaches progress 1 and a long frame before the start is not counted.
    if (firstStep_) {
      firstStep_ = false;
      elapsed_ = 0.0;
    } else {
      elapsed_ += dt;
    }
    double progress = reachedEnd() ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0);
    update(progress);
  }

  bool isDone() const override { return !firstStep_ && reachedEnd(); }
  double getDuration() const { return duration_; }
  double getElapsed() const { return elapsed_; }

  // progress runs from 0 to 1.
  virtual void update(double progress) = 0;

 protected:
  // Summed frame deltas fall a hair short of the duration they add up to
  // (six steps of 1/60 s make less than 0.1 s); the tolerance ends the action
  // on the step that completes it, with progress exactly 1.
  bool reachedEnd() const { return elapsed_ >= duration_ - duration_ * 1e-9; }

  double duration_;
  double elapsed_ = 0.0;
  bool firstStep_ = true;
};

}  // namespace engine
