// Repetition: an interval action run a number of times (Repeat, itself an
// interval of times × the inner duration, so it can sit in a sequence) or
// until stopped (Forever, never done).
//
// The inner action is restarted for every cycle, so relative actions
// (MoveBy, ScaleBy) compound and instant ones act once per cycle. Time left
// over at the end of a cycle is carried into the next one, so the rhythm does
// not drift with the frame rate. A Forever of an action without
// duration runs it once per frame step; a long stall runs at most
// kMaxCyclesPerStep cycles and drops the rest.
#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

class Repeat : public TimedAction {
 public:
  static std::unique_ptr<Repeat> create(std::unique_ptr<TimedAction> action, unsigned times) {
    return std::make_unique<Repeat>(std::move(action), times);
  }
  // A null action gives a repeat that does nothing (log line).
  Repeat(std::unique_ptr<TimedAction> action, unsigned times);

  void start(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  std::unique_ptr<TimedAction> inner_;
  unsigned times_;
  unsigned completed_ = 0;
  bool innerStarted_ = false;
};

class Forever : public Action {
 public:
  static constexpr int kMaxCyclesPerStep = 1000;

  static std::unique_ptr<Forever> create(std::unique_ptr<TimedAction> action) {
    return std::make_unique<Forever>(std::move(action));
  }
  explicit Forever(std::unique_ptr<TimedAction> action);

  void start(Node* target) override;
  void step(double dt) override;
  void stop() override;
  bool isDone() const override { return false; }

 private:
  // Ends the running cycle and starts the next; false if that stopped this.
  bool nextCycle();

  std::unique_ptr<TimedAction> inner_;
  double elapsed_ = 0.0;  // within the running cycle
  bool firstStep_ = true;
};

}  // namespace engine
