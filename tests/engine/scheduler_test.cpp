/*
 * Checks when timers and per-frame updates fire, with time fed to the scheduler by hand instead of
 * a clock. A timer is known by its target's address and a key, an update by its target alone, so
 * plain local variables serve as targets. Callbacks record the frame or the dt they were given,
 * and the tests compare those records with frame numbers worked out from the intervals. Within a
 * step the updates run first, by priority, and then the timers. Many cases change the schedule
 * from inside a callback, where the order within the step decides the result.
 */
#include "engine/event/Scheduler.h"

#include <string>
#include <vector>

#include "TestEnvironment.h"

namespace {

using engine::kRepeatAlways;
using engine::Scheduler;

// At this step 0.1 s is 6 frames, 0.25 s is 15, 0.5 s is 30 and 1 s is 60; the expected frame
// numbers below follow from that.
constexpr double kFrame = 1.0 / 60.0;

class SchedulerTest : public GameTest {
 protected:
  Scheduler& scheduler() { return Scheduler::getInstance(); }

  // Runs frames of kFrame; frame numbers count from 1 across calls.
  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the update, so a callback fired by the first step records frame 1, not 0.
      ++frame_;
      scheduler().update(kFrame);
    }
  }
  // Starts over for the next case of a table.
  void restart() {
    // The old timer has to go first: scheduling a key that still exists would change only its
    // interval and keep the previous case's callback.
    scheduler().unscheduleAllOf(&target);
    frame_ = 0;
  }

  // A callback that records the frame it fired in and the dt it got.
  engine::TimerCallback recorder(std::vector<int>& frames, std::vector<double>* dts = nullptr) {
    // The vectors are held by reference and must outlive the timer. The frame number is read when
    // the callback fires, not when it is made.
    return [this, &frames, dts](double dt) {
      frames.push_back(frame_);
      if (dts) dts->push_back(dt);
    };
  }

  int target = 0;  // its address is the target of the timers

 private:
  int frame_ = 0;
};

TEST_F(SchedulerTest, FiresByIntervalRepeatAndDelay) {
  struct Case {
    const char* name;
    double interval;
    // Firings after the first one, so 2 means three in all.
    unsigned repeat;
    double delay;
    int frames;
    std::vector<int> firedAt;
    // With a delay, the first firing is given the delay as its dt, not the interval.
    double firstDt;
    // A timer with a finite repeat count is dropped after its last firing; an endless one stays.
    bool scheduledAfter;
  };
  // Worked example: a delay of 0.5 s and an interval of 1 s fire at frame 30, then 60 frames apart
  // at 90 and 150. With interval 0, repeat 1 and a delay of 0.25 s, the timer fires at frames 15
  // and 16 and is gone.
  const Case cases[] = {
      // Six frames of 1/60 s sum to a hair under 0.1 s and must still fire.
      {"0.1 s for ever", 0.1, kRepeatAlways, 0.0, 30, {6, 12, 18, 24, 30}, 0.1, true},
      {"every frame", 0.0, kRepeatAlways, 0.0, 3, {1, 2, 3}, kFrame, true},
      {"repeat 2 fires three times", 0.1, 2, 0.0, 60, {6, 12, 18}, 0.1, false},
      {"delay, then interval", 1.0, kRepeatAlways, 0.5, 150, {30, 90, 150}, 0.5, true},
      {"delay with every frame", 0.0, 1, 0.25, 20, {15, 16}, 0.25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    std::vector<int> fired;
    std::vector<double> dts;
    ASSERT_TRUE(scheduler().schedule(recorder(fired, &dts), &target, c.interval, c.repeat, c.delay,
                                     false, "t"));
    runFrames(c.frames);
    EXPECT_EQ(fired, c.firedAt);
    ASSERT_FALSE(dts.empty());
    EXPECT_DOUBLE_EQ(dts.front(), c.firstDt);
    EXPECT_EQ(scheduler().isScheduled("t", &target), c.scheduledAfter);
  }
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
  std::vector<int> fired;
  scheduler().scheduleOnce(recorder(fired), &target, 0.25, "once");
  // Runs far past frame 15, so that a second firing would show up.
  runFrames(60);
  EXPECT_EQ(fired, std::vector<int>{15});
  EXPECT_FALSE(scheduler().isScheduled("once", &target));
}

TEST_F(SchedulerTest, OnceTimerCanArmItselfAgainFromItsCallback) {
  int fired = 0;
  // A named std::function, because the callback has to pass itself on to be scheduled again.
  std::function<void(double)> again = [&](double) {
    ++fired;
    // Arms the same key while its own callback is still running. The end of the old timer must not
    // take the new one with it.
    scheduler().scheduleOnce(again, &target, 0.5, "again");
  };
  scheduler().scheduleOnce(again, &target, 0.5, "again");
  runFrames(90);
  // Each round takes 30 frames, so it fires at 30, 60 and 90, and the third call has armed a
  // fourth.
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(scheduler().isScheduled("again", &target));
}

TEST_F(SchedulerTest, LargeStepCatchesUpOncePerIntervalUpToTheCap) {
  std::vector<double> dts;
  scheduler().schedule([&](double dt) { dts.push_back(dt); }, &target, 0.1, kRepeatAlways, 0, false,
                       "t");
  scheduler().update(1.0);
  // A step of 1 s holds ten intervals of 0.1 s. Each firing gets the interval as its dt, not the
  // whole step.
  EXPECT_EQ(dts, std::vector<double>(10, 0.1));

  dts.clear();
  // Uncapped, this step would mean 100,000 firings.
  scheduler().update(10'000.0);  // a long stall: far more than the cap
  EXPECT_EQ(dts.size(), static_cast<size_t>(Scheduler::kMaxCatchUpFirings));

  // The backlog is dropped rather than carried into the next frames.
  dts.clear();
  // One interval of new time gives one firing; anything left from the stall would give more.
  scheduler().update(0.1);
  EXPECT_EQ(dts.size(), 1u);
}

TEST_F(SchedulerTest, TimerUnscheduledInACallbackNeverFiresAgain) {
  int self = 0;
  int victim = 0;
  scheduler().schedule(
      [&](double) {
        ++self;
        scheduler().unschedule("self", &target);
      },
      &target, 0.1, kRepeatAlways, 0, false, "self");
  // Scheduled before the victim, so it runs first in the same step and the victim never gets a
  // turn.
  scheduler().schedule([&](double) { scheduler().unschedule("victim", &target); }, &target, 0.1,
                       kRepeatAlways, 0, false, "killer");
  scheduler().schedule([&](double) { ++victim; }, &target, 0.1, kRepeatAlways, 0, false, "victim");

  scheduler().update(1.0);  // ten intervals due at once for every timer
  runFrames(60);

  // Nine more intervals were due in that step when the timer removed itself; none of them may
  // fire.
  EXPECT_EQ(self, 1);
  EXPECT_EQ(victim, 0);
  EXPECT_FALSE(scheduler().isScheduled("self", &target));
  // The killer goes on firing, and unscheduling a key that is already gone has no effect.
  EXPECT_TRUE(scheduler().isScheduled("killer", &target));
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromACallbackStopsItsOtherTimers) {
  int other = 0;
  int first = 0;
  int second = 0;
  scheduler().schedule(
      [&](double) {
        ++first;
        scheduler().unscheduleAllOf(&target);
      },
      &target, 0.1, kRepeatAlways, 0, false, "first");
  scheduler().schedule([&](double) { ++second; }, &target, 0.1, kRepeatAlways, 0, false, "second");
  int updates = 0;
  scheduler().scheduleUpdate(&target, 0, [&](double) { ++updates; });
  scheduler().schedule([&](double) { ++other; }, &other, 0.1, kRepeatAlways, 0, false, "x");

  // 12 frames are 0.2 s. The first timer fires at frame 6 and clears everything of its target,
  // while the timer of the other target fires at 6 and 12.
  runFrames(12);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(other, 2);
  // Six and not five, because updates run before timers: the update of frame 6 was already done
  // when the timer removed it.
  EXPECT_EQ(updates, 6);  // its update went with its timers
  EXPECT_FALSE(scheduler().isScheduled("second", &target));
}

TEST_F(SchedulerTest, TimersAndUpdatesAddedDuringAnUpdateStartAtTheNextOne) {
  std::vector<int> late;
  std::vector<int> lateUpdate;
  scheduler().scheduleOnce(
      [&](double) {
        scheduler().schedule(recorder(late), &target, 0, kRepeatAlways, 0, false, "late");
        // The address of the vector serves as a second target here, separate from the timer's.
        scheduler().scheduleUpdate(&late, 0, recorder(lateUpdate));
      },
      &target, 0.0, "starter");
  runFrames(3);
  // The starter fires in frame 1. An interval of 0 means every frame, yet both newcomers wait for
  // frame 2.
  EXPECT_EQ(late, (std::vector<int>{2, 3}));
  EXPECT_EQ(lateUpdate, (std::vector<int>{2, 3}));
}

TEST_F(SchedulerTest, UpdatesChangedFromInsideAnUpdateTakeEffectAtTheNextOne) {
  // The middle update puts a new one ahead of itself, replaces the last
  // one's callback and removes the first: each update of a frame runs once
  // at most, the removed one not at all once removed, the new ones from the
  // next frame.
  std::vector<std::string> order;
  // Only the addresses matter: each is a target with one update of its own.
  int first = 0, middle = 0, last = 0, ahead = 0;
  bool changed = false;
  scheduler().scheduleUpdate(&first, 0, [&](double) { order.push_back("first"); });
  scheduler().scheduleUpdate(&middle, 1, [&](double) {
    order.push_back("middle");
    // Changes the schedule in the first frame only; in the second the callback just records its
    // turn.
    if (changed) return;
    changed = true;
    scheduler().scheduleUpdate(&ahead, -1, [&](double) { order.push_back("ahead"); });
    scheduler().scheduleUpdate(&last, 2, [&](double) { order.push_back("last replaced"); });
    scheduler().unscheduleUpdate(&first);
  });
  scheduler().scheduleUpdate(&last, 2, [&](double) { order.push_back("last"); });
  runFrames(1);
  // "last" is missing too: its old callback is already replaced, and the new one waits for the
  // next frame.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "middle"}));
  order.clear();
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"ahead", "middle", "last replaced"}));
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyChangesOnlyItsInterval) {
  std::vector<int> fired;
  scheduler().schedule(recorder(fired), &target, 1.0, kRepeatAlways, 0, false, "k");
  scheduler().schedule(recorder(fired), &target, 0.5, kRepeatAlways, 0, false, "k");
  runFrames(60);
  // The second call keeps the one timer and shortens its interval. Two separate timers would have
  // recorded frame 60 twice.
  EXPECT_EQ(fired, (std::vector<int>{30, 60}));
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimeUntilResumed) {
  int other = 0;
  std::vector<int> fired;
  std::vector<int> updates;
  std::vector<int> startedPaused;
  scheduler().schedule(recorder(fired), &target, 0.5, kRepeatAlways, 0, false, "t");
  scheduler().scheduleUpdate(&target, 0, recorder(updates));
  scheduler().schedule([&](double) { ++other; }, &other, 0.5, kRepeatAlways, 0, false, "o");

  // Twenty frames are a third of a second, so the half-second timer is still waiting when the
  // pause begins.
  runFrames(20);
  scheduler().pauseTarget(&target);
  EXPECT_TRUE(scheduler().isTargetPaused(&target));
  // Scheduled while its target is paused: waits as well.
  scheduler().schedule(recorder(startedPaused), &target, 0.5, kRepeatAlways, 0, false, "new");
  runFrames(60);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(updates.size(), 20u);
  // The other target is not paused. By frame 80 its timer has fired at 30 and 60.
  EXPECT_EQ(other, 2);

  scheduler().resumeTarget(&target);
  runFrames(10);  // 20 + 10 frames of its own time make the first half second
  // 20 frames, 60 paused ones and 10 more make 90. The timer scheduled during the pause has only
  // 10 frames of its own time by then.
  EXPECT_EQ(fired, std::vector<int>{90});
  EXPECT_EQ(updates.size(), 30u);
  EXPECT_TRUE(startedPaused.empty());
}

TEST_F(SchedulerTest, TimerScheduledPausedWaitsForResume) {
  std::vector<int> fired;
  scheduler().schedule(recorder(fired), &target, 0.5, kRepeatAlways, 0, true, "t");
  runFrames(60);
  EXPECT_TRUE(fired.empty());
  scheduler().resumeTarget(&target);
  runFrames(30);
  // The 60 frames before the resume do not count, so the half second runs from frame 60 to 90.
  EXPECT_EQ(fired, std::vector<int>{90});
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
  std::vector<std::string> order;
  int a = 0, b = 0, c = 0, d = 0;
  // Scheduled before the updates but runs after them, since updates go first in every step.
  scheduler().schedule([&](double) { order.push_back("timer"); }, &a, 0, kRepeatAlways, 0, false,
                       "t");
  scheduler().scheduleUpdate(&a, 5, [&](double) { order.push_back("5"); });
  scheduler().scheduleUpdate(&b, -1, [&](double) { order.push_back("-1"); });
  scheduler().scheduleUpdate(&c, 0, [&](double) { order.push_back("0 first"); });
  scheduler().scheduleUpdate(&d, 0, [&](double) { order.push_back("0 second"); });
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"-1", "0 first", "0 second", "5", "timer"}));

  order.clear();
  scheduler().unscheduleUpdate(&c);
  // A target has one update at a time: this call replaces both the callback and the priority,
  // which moves it from last to first.
  scheduler().scheduleUpdate(&a, -5, [&](double) { order.push_back("replaced"); });
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"replaced", "-1", "0 second", "timer"}));
}

TEST_F(SchedulerTest, RefusesTimersWithoutKeyOrCallback) {
  EXPECT_FALSE(scheduler().schedule([](double) {}, &target, 1, kRepeatAlways, 0, false, ""));
  EXPECT_FALSE(scheduler().schedule(nullptr, &target, 1, kRepeatAlways, 0, false, "k"));
  // The refused call must leave nothing behind under its key.
  EXPECT_FALSE(scheduler().isScheduled("k", &target));
  EXPECT_TRUE(logContains("Scheduler"));
}

}  // namespace
