/*
 * Drives the action runner through the real main loop with probe actions that log what happens to
 * them. A test hands actions to the runner, advances the loop in steps of 1/60 s and then reads
 * the logs. Runner and loop are singletons, so actions still running carry over from one part of a
 * test to the next. Much of the code covers re-entry: actions that stop or start others from
 * inside update(), stop() or a destructor.
 */
#include "engine/action/ActionRunner.h"

#include <functional>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/event/MainLoop.h"

namespace {

using engine::ActionRunner;
using engine::MainLoop;
using engine::Node;

// Records the progress it is given and how often it was stopped; an optional
// hook runs inside each step.
class ProbeAction : public engine::TimedAction {
 public:
  // Kept by the test and not by the action, so the results can still be read after the runner has
  // dropped the action.
  struct Log {
    std::vector<double> progress;
    int stops = 0;
  };
  ProbeAction(double duration, Log& log, std::function<void()> onStep = nullptr)
      : TimedAction(duration), log_(log), onStep_(std::move(onStep)) {}

  void update(double progress) override {
    // Recorded before the hook runs, so a step whose hook stops this very action still counts.
    log_.progress.push_back(progress);
    if (onStep_) onStep_();
  }
  void stop() override {
    ++log_.stops;
    TimedAction::stop();
  }

 private:
  Log& log_;
  std::function<void()> onStep_;
};

class ActionRunnerTest : public GameTest {
 protected:
  ActionRunner& runner() { return ActionRunner::getInstance(); }

  // Targets are only compared, never followed, so any distinct addresses do.
  Node* node(int i) { return reinterpret_cast<Node*>(&slots_[i]); }

  // Ownership goes to the runner; the returned pointer is good only while the runner keeps the
  // action.
  engine::Action* run(int target, double duration, ProbeAction::Log& log, int tag = -1,
                      std::function<void()> onStep = nullptr) {
    auto action = std::make_unique<ProbeAction>(duration, log, std::move(onStep));
    action->setTag(tag);
    return runner().runAction(node(target), std::move(action));
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i)
      MainLoop::getInstance().step(1.0 / 60);
  }

 private:
  // One slot per usable target, so node() takes 0 to 4.
  int slots_[5] = {};
};

TEST_F(ActionRunnerTest, ActionRunsThroughTheMainLoopUntilDone) {
  ProbeAction::Log log;
  engine::Action* action = run(0, 0.1, log);
  EXPECT_EQ(action->target(), node(0));
  EXPECT_TRUE(MainLoop::getInstance().hasPhase("actions"));

  // One step starts it, six steps of 1/60 s make its 0.1 s.
  steps(7);
  ASSERT_EQ(log.progress.size(), 7u);
  EXPECT_EQ(log.progress.front(), 0.0);
  // The first entry is the starting 0, so index 3 comes after three timed steps: 3/60 = 0.05 s,
  // half of 0.1 s.
  EXPECT_NEAR(log.progress[3], 0.5, 1e-9);
  // The end must be exactly 1.0, not a sum of rounded steps, so that an action lands on its final
  // state.
  EXPECT_EQ(log.progress.back(), 1.0);
  EXPECT_EQ(log.stops, 1);
  EXPECT_EQ(runner().runningActionCount(node(0)), 0u);

  steps(3);
  // A finished action gets no further updates.
  EXPECT_EQ(log.progress.size(), 7u);
}

TEST_F(ActionRunnerTest, ZeroLengthActionCompletesInOneStep) {
  ProbeAction::Log log;
  run(0, 0.0, log);
  steps(2);
  // No starting 0.0 is reported: with no duration the first step is already the end, and the
  // second step adds nothing.
  EXPECT_EQ(log.progress, std::vector<double>{1.0});
  EXPECT_EQ(log.stops, 1);
}

TEST_F(ActionRunnerTest, StopsByTagAndByTarget) {
  ProbeAction::Log a1, a2, a3, b;
  run(0, 10, a1, 7);
  run(0, 10, a2, 7);
  run(0, 10, a3, 8);
  run(1, 10, b, 7);

  // Two actions on this target share tag 7, and this call stops just the one added first.
  runner().stopActionByTag(node(0), 7);
  EXPECT_EQ(a1.stops, 1);
  EXPECT_EQ(a2.stops, 0);
  EXPECT_EQ(runner().getActionByTag(node(0), 7) != nullptr, true);

  runner().stopAllActionsByTag(node(0), 7);
  EXPECT_EQ(a2.stops, 1);
  EXPECT_EQ(runner().getActionByTag(node(0), 7), nullptr);
  EXPECT_EQ(runner().runningActionCount(node(0)), 1u);

  runner().stopAllActionsOf(node(0));
  EXPECT_EQ(a3.stops, 1);
  EXPECT_EQ(runner().runningActionCount(node(0)), 0u);

  steps(2);
  // All three were stopped before the first step, so none was ever updated; b has the same tag but
  // another target and runs on.
  EXPECT_TRUE(a1.progress.empty() && a2.progress.empty() && a3.progress.empty());
  EXPECT_EQ(b.progress.size(), 2u);
  EXPECT_EQ(b.stops, 0);
}

TEST_F(ActionRunnerTest, ActionStoppingItselfAndOthersDuringItsStep) {
  ProbeAction::Log before, killer, after, other;
  run(0, 10, before);
  // Stops everything on its own target, itself included, while its update() is still on the call
  // stack.
  run(0, 10, killer, 1, [this] { runner().stopAllActionsOf(node(0)); });
  run(0, 10, after);
  run(1, 10, other);

  steps(3);
  EXPECT_EQ(before.progress.size(), 1u);  // stepped before the killer, then gone
  EXPECT_EQ(killer.progress.size(), 1u);
  // Stopped before its turn, so it is skipped within the same step.
  EXPECT_TRUE(after.progress.empty());
  EXPECT_EQ(before.stops + killer.stops + after.stops, 3);
  EXPECT_EQ(other.progress.size(), 3u);
}

// An action whose stop() and destructor reach the runner again, as a
// sequence's last callback or a node dying with its actions may.
class ReachingAction : public engine::TimedAction {
 public:
  ReachingAction(std::function<void()> onStop, std::function<void()> onDestroy)
      : TimedAction(10), onStop_(std::move(onStop)), onDestroy_(std::move(onDestroy)) {}
  ~ReachingAction() override {
    if (onDestroy_) onDestroy_();
  }
  void update(double) override {}
  void stop() override {
    // The base class finishes its own stop before the hook reaches back into the runner.
    TimedAction::stop();
    if (onStop_) onStop_();
  }

 private:
  std::function<void()> onStop_;
  std::function<void()> onDestroy_;
};

TEST_F(ActionRunnerTest, StopAndDestructionThatReachTheRunnerAgain) {
  // Outside a step and inside one: the first action's stop() stops the
  // second, whose destruction stops the third; every one stops once, and
  // the one left alone keeps running.
  for (bool insideAStep : {false, true}) {
    SCOPED_TRACE(insideAStep ? "inside a step" : "outside a step");
    ProbeAction::Log second, third, untouched, trigger;
    run(2, 10, third, 3);
    Node* secondTarget = node(1);
    // Shares its target with the second probe; its destructor hook carries the chain on to node 2.
    runner().runAction(secondTarget, std::make_unique<ReachingAction>(
                                         nullptr, [this] { runner().stopAllActionsOf(node(2)); }));
    run(1, 10, second, 2);
    runner().runAction(node(0), std::make_unique<ReachingAction>(
                                    [this] { runner().stopAllActionsOf(node(1)); }, nullptr));
    run(3, 10, untouched);
    // The trigger is added last, so in the first step the other actions have their turn before its
    // hook sets off the chain. In the second step the hook finds node 0 already empty.
    if (insideAStep)
      run(4, 10, trigger, -1, [this] { runner().stopAllActionsOf(node(0)); });
    else
      runner().stopAllActionsOf(node(0));
    steps(2);
    EXPECT_EQ(second.stops, 1);
    EXPECT_EQ(third.stops, 1);
    EXPECT_EQ(untouched.stops, 0);
    EXPECT_EQ(untouched.progress.size(), 2u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(runner().runningActionCount(node(i)), 0u) << i;
    // The logs are locals of this pass; an action left running would write to a destroyed log in
    // the next pass.
    runner().stopAllActionsOf(node(3));
    runner().stopAllActionsOf(node(4));
  }
}

TEST_F(ActionRunnerTest, ActionStartedDuringAStepFirstStepsAtTheNextOne) {
  ProbeAction::Log starter, started;
  bool once = false;
  run(0, 10, starter, -1, [&] {
    // The hook runs at every step, so without this guard the second step would start another
    // action.
    if (once) return;
    once = true;
    run(1, 10, started);
  });
  steps(1);
  // A new action waits for the next step, even though its target had not been stepped yet.
  EXPECT_TRUE(started.progress.empty());
  steps(1);
  EXPECT_EQ(started.progress.size(), 1u);
}

TEST_F(ActionRunnerTest, PausedTargetHoldsItsActions) {
  ProbeAction::Log log;
  run(0, 0.1, log);
  steps(2);
  runner().pauseTarget(node(0));
  // Half a second of pause, five times the action's length, must not count towards its time.
  steps(30);
  EXPECT_EQ(log.progress.size(), 2u);
  runner().resumeTarget(node(0));
  // The two steps before the pause gave 0 and 1/60 s; five more reach 6/60 = 0.1 s.
  steps(5);
  EXPECT_EQ(log.progress.back(), 1.0);
  EXPECT_EQ(log.stops, 1);
}

TEST_F(ActionRunnerTest, NullActionIsRefused) {
  // The refusal shows both as a null result and as a log entry.
  EXPECT_EQ(runner().runAction(node(0), nullptr), nullptr);
  EXPECT_TRUE(logContains("null action"));
}

}  // namespace
