/*
 * Checks the order of work inside one MainLoop step and what happens when that work changes the
 * loop itself. A step drains MainThreadQueue, runs the Scheduler's timers, then the phases from
 * low rank to high, and last the work deferred to its end. While frames are stopped, only the
 * queue and the deferred work run. Callbacks add their names to a shared list that is compared as
 * a whole, so a wrong order, a lost call and a repeated call all show up.
 */
#include "engine/event/MainLoop.h"

#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/event/Scheduler.h"

namespace {

using engine::MainLoop;

class MainLoopTest : public GameTest {
 protected:
  MainLoop& loop() { return MainLoop::getInstance(); }

  // Posts, schedules and registers one of each kind of work, all recording
  // into order. Registered out of rank order on purpose.
  void registerEverything() {
    engine::MainThreadQueue::getInstance().post([this] { order.push_back("queue"); });
    // Interval 0 with endless repeats fires once in every step that runs timers.
    engine::Scheduler::getInstance().schedule([this](double) { order.push_back("timer"); }, this, 0,
                                              engine::kRepeatAlways, 0, false, "t");
    loop().addPhase(
        "render", [this](double) { order.push_back("render"); }, engine::kPhaseRankRender);
    // Takes the default rank, which falls between actions and render. It defers its work anew each
    // time it runs.
    loop().addPhase("input", [this](double) {
      order.push_back("input");
      loop().deferToEndOfStep([this] { order.push_back("deferred"); });
    });
    loop().addPhase(
        "actions", [this](double) { order.push_back("actions"); }, engine::kPhaseRankActions);
  }

  std::vector<std::string> order;
};

TEST_F(MainLoopTest, StepRunsQueueThenTimersThenPhasesThenDeferredWork) {
  registerEverything();
  loop().step(1.0 / 60);
  EXPECT_EQ(order,
            (std::vector<std::string>{"queue", "timer", "actions", "input", "render", "deferred"}));
  EXPECT_EQ(loop().getStepCount(), 1u);
}

TEST_F(MainLoopTest, StoppedLoopDrainsTheQueueButRunsNoTimersOrPhases) {
  registerEverything();
  // Added directly because the input phase, which would defer it, does not run while frames are
  // stopped.
  loop().deferToEndOfStep([this] { order.push_back("deferred"); });
  loop().stopFrames();
  loop().step(1.0 / 60);
  EXPECT_EQ(order, (std::vector<std::string>{"queue", "deferred"}));

  order.clear();
  loop().startFrames();
  loop().step(1.0 / 60);
  // "queue" is missing because the posted function already ran, once, in the stopped step.
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "actions", "input", "render", "deferred"}));
}

TEST_F(MainLoopTest, StoppedTimeDoesNotCountForTimers) {
  int fired = 0;
  engine::Scheduler::getInstance().schedule([&](double) { ++fired; }, this, 1.0,
                                            engine::kRepeatAlways, 0, false, "t");
  loop().step(0.5);
  loop().stopFrames();
  // Ten stopped steps pass 5 s. If they counted, the 1 s timer would be long overdue.
  for (int i = 0; i < 10; ++i)
    loop().step(0.5);
  loop().startFrames();
  EXPECT_EQ(fired, 0);
  // 0.5 s before the stop and 0.5 s now make up the full second.
  loop().step(0.5);
  EXPECT_EQ(fired, 1);
}

TEST_F(MainLoopTest, PhasesChangedDuringAStepTakeEffectSafely) {
  // Removal works at once, so "second" never runs although its turn was still to come, and a phase
  // may remove itself while running. An added phase waits for the next step.
  loop().addPhase("first", [this](double) {
    order.push_back("first");
    loop().removePhase("second");
    loop().addPhase("added", [this](double) { order.push_back("added"); });
    loop().removePhase("first");
  });
  loop().addPhase("second", [this](double) { order.push_back("second"); });
  loop().addPhase("third", [this](double) {
    order.push_back("third");
    loop().deferToEndOfStep([this] {
      order.push_back("deferred");
      // Work deferred by deferred work waits for the end of the next step, so work that keeps
      // deferring itself cannot hold a step open.
      loop().deferToEndOfStep([this] { order.push_back("deferred later"); });
    });
  });

  loop().step(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "deferred"}));
  order.clear();
  loop().step(0.1);
  // "deferred later" was left over from the first step, so it comes before the "deferred" that
  // "third" adds in this one.
  EXPECT_EQ(order, (std::vector<std::string>{"third", "added", "deferred later", "deferred"}));
  EXPECT_FALSE(loop().hasPhase("first"));
}

TEST_F(MainLoopTest, APhaseAddedAheadOfTheRunningOneStartsAtTheNextStep) {
  loop().addPhase(
      "late",
      [this](double) {
        order.push_back("late");
        // Keeps the second step from adding the phase again.
        if (loop().hasPhase("early")) return;
        loop().addPhase(
            "early", [this](double) { order.push_back("early"); }, 1);
        // A phase still waiting for its first step already counts as present.
        EXPECT_TRUE(loop().hasPhase("early"));
        // Replaced before it ever ran: only the second one runs.
        loop().addPhase(
            "early", [this](double) { order.push_back("early again"); }, 1);
      },
      500);
  loop().step(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"late"}));
  order.clear();
  loop().step(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"early again", "late"}));
}

TEST_F(MainLoopTest, AddingAnExistingPhaseReplacesIt) {
  loop().addPhase("p", [this](double) { order.push_back("old"); });
  loop().addPhase("p", [this](double) { order.push_back("new"); });
  // A null function is not registered at all.
  loop().addPhase("q", nullptr);
  loop().step(0.1);
  EXPECT_EQ(order, std::vector<std::string>{"new"});
  EXPECT_FALSE(loop().hasPhase("q"));
}

TEST_F(MainLoopTest, StepFromInsideAStepIsIgnored) {
  int steps = 0;
  loop().addPhase("p", [&](double) {
    ++steps;
    // If this nested step ran, it would call the phase again without end. It is skipped and logged
    // instead.
    loop().step(0.1);
  });
  loop().step(0.1);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(logContains("inside a step"));
}

}  // namespace
