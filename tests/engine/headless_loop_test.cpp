/*
 * Checks that HeadlessLoop moves the fixture's clock by a sixtieth of a second per step and
 * reports how many steps it ran. Each test gets a new loop built on the clock from GameTest, then
 * runs it by step count, game time, predicate or real time. What happens inside a step is watched
 * through phases in the MainLoop singleton or a timer in the Scheduler singleton.
 */
#include "engine/backend/headless/HeadlessLoop.h"

#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include "TestEnvironment.h"
#include "engine/event/MainLoop.h"
#include "engine/event/Scheduler.h"

namespace {

using engine::HeadlessLoop;
using engine::MainLoop;

class HeadlessLoopTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Comes after GameTest::SetUp because the loop is built on the base fixture's clock.
    headless_ = std::make_unique<HeadlessLoop>(clock());
  }
  HeadlessLoop& headless() { return *headless_; }

 private:
  std::unique_ptr<HeadlessLoop> headless_;  // needs the fixture's clock
};

TEST_F(HeadlessLoopTest, EachStepSeesTheClockAdvancedByOneSixtieth) {
  const double start = clock().now();
  std::vector<double> seen;
  MainLoop::getInstance().addPhase("p",
                                   [&](double) { seen.push_back(engine::Clock::current().now()); });
  for (int n : {1, 7, 60}) {
    SCOPED_TRACE(n);
    seen.clear();
    const double before = clock().now();
    const uint64_t stepsBefore = MainLoop::getInstance().getStepCount();
    EXPECT_EQ(headless().runSteps(n), n);
    EXPECT_EQ(MainLoop::getInstance().getStepCount() - stepsBefore, static_cast<uint64_t>(n));
    ASSERT_EQ(seen.size(), static_cast<size_t>(n));
    // The first phase call already sees one step added, so the clock moves before the phases run.
    EXPECT_NEAR(seen.front() - before, HeadlessLoop::kStepSeconds, 1e-6);
    EXPECT_NEAR(clock().now() - before, n / 60.0, 1e-6);
  }
  // 1 + 7 + 60 makes 68 steps. The match is exact, which a sum of 68 separately rounded additions
  // need not give.
  EXPECT_EQ(clock().now(), start + 68 * HeadlessLoop::kStepSeconds);
}

TEST_F(HeadlessLoopTest, AnHourOfStepsDoesNotDrift) {
  const double start = clock().now();
  EXPECT_EQ(headless().runFor(3600.0), 216000);
  // Adding 1/60 s to a Unix time step by step would be milliseconds off here.
  EXPECT_NEAR(clock().now(), start + 3600.0, 1e-6);
}

TEST_F(HeadlessLoopTest, ContinuesFromATimeSetBetweenRuns) {
  headless().runSteps(10);
  // The jump is made outside the loop, so the next run has to start from the clock's present value
  // or it would lose these 100 seconds.
  clock().advance(100.0);  // e.g. a test skipping ahead while "in the background"
  const double jumped = clock().now();
  headless().runSteps(60);
  EXPECT_NEAR(clock().now(), jumped + 1.0, 1e-6);
}

TEST_F(HeadlessLoopTest, RunForCoversTheGameTimeInWholeSteps) {
  struct Case {
    double seconds;
    int64_t steps;
  };
  // Part of a step counts as a whole one: 0.01 s is 0.6 of a step and gives 1. Zero, negative and
  // NaN lengths give none.
  for (const Case& c : {Case{1.0, 60}, Case{0.01, 1}, Case{0.5, 30}, Case{0.0, 0}, Case{-3.0, 0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(headless().runFor(c.seconds), c.steps);
  }
}

TEST_F(HeadlessLoopTest, RunUntilStopsWhenThePredicateHoldsOrTimeRunsOut) {
  bool fired = false;
  engine::Scheduler::getInstance().scheduleOnce([&](double) { fired = true; }, this, 2.0, "t");
  // The timer is due after 2 s, which is 2 * 60 = 120 steps, so the predicate ends the run well
  // before 5 s.
  EXPECT_TRUE(headless().runUntil([&] { return fired; }, 5.0));
  EXPECT_EQ(headless().getStepCount(), 120);

  // A predicate that never holds uses up the whole second. The count goes on across runs: 120 + 60
  // = 180.
  EXPECT_FALSE(headless().runUntil([] { return false; }, 1.0));
  EXPECT_EQ(headless().getStepCount(), 180);
  // A null predicate returns false without running a step, so the count stays at 180.
  EXPECT_FALSE(headless().runUntil(nullptr, 1.0));
  EXPECT_EQ(headless().getStepCount(), 180);
}

TEST_F(HeadlessLoopTest, StopFromInsideAStepEndsTheRun) {
  int steps = 0;
  MainLoop::getInstance().addPhase("p", [&](double) {
    // The step that calls stop() is still counted, so the run returns 5. Later steps take the
    // counter to 6, 7 and 8, so stop() is not called again.
    if (++steps == 5) headless().stop();
  });
  EXPECT_EQ(headless().runSteps(100), 5);
  EXPECT_EQ(headless().runSteps(3), 3);  // a new run is not affected
}

TEST_F(HeadlessLoopTest, RealTimeRunWaitsForEachStep) {
  const auto started = std::chrono::steady_clock::now();
  // 0.1 s is 6 steps with five gaps of 1/60 s, about 83 ms. Only a lower bound is checked, since a
  // busy machine may take longer.
  EXPECT_EQ(headless().runRealTime(0.1), 6);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  // The first step runs at once; the five after it wait for their moment.
  EXPECT_GE(took.count(), 5.0 / 60.0 - 1e-3);
}

}  // namespace
