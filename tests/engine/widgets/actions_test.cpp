/*
 * Runs actions on a node in a live scene and checks position, look and callbacks after a known
 * number of frames. The first step after runAction only starts an action at time zero, so half a
 * second takes 31 steps and a full second 61. steps() advances the headless loop at 60 frames a
 * second, while calling MainLoop::step directly gives frames of a chosen length.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/action/Actions.h"
#include "engine/event/MainLoop.h"

namespace {

using namespace engine;

class ActionsTest : public RunningSceneTest {
 protected:
  // The base SetUp must run first, as it creates the scene. The scene owns the node; node_ only
  // points to it and is no longer valid once the node is removed.
  void SetUp() override {
    RunningSceneTest::SetUp();
    node_ = scene().addChild(Node::create());
  }

  Node& node() { return *node_; }
  uint64_t stepCount() const { return MainLoop::getInstance().getStepCount(); }
  // Steps the main loop with dt until the node has no action left; returns
  // the game time it took.
  double runToEnd(double dt, int maxSteps = 100000) {
    // The step limit keeps an action that does not end from hanging the test. The time returned
    // includes the starting step, which is why a caller interested in the duration subtracts one
    // dt.
    double time = 0.0;
    for (int i = 0; i < maxSteps && node_->runningActionCount() > 0; ++i) {
      MainLoop::getInstance().step(dt);
      time += dt;
    }
    return time;
  }

 private:
  Node* node_ = nullptr;
};

TEST_F(ActionsTest, SequenceOfDelaysAndMovesEndsWhereAndWhenItShould) {
  std::vector<std::pair<uint64_t, Point>> calls;  // step and position at each callback
  auto record = [&] { calls.emplace_back(stepCount(), node().getPosition()); };
  node().runAction(Sequence::create(Wait::create(0.5), MoveTo::create(0.5, Point(100, 0)),
                                    Call::create(record), MoveBy::create(0.25, Point(0, 40)),
                                    Call::create(record)));
  // Taken before the first step, so the step numbers recorded by the callbacks can be compared
  // with it.
  const uint64_t start = stepCount();

  // The first frame step starts the clock; 45 more make 0.75 s: halfway
  // through the move.
  steps(46);
  EXPECT_NEAR(node().getPositionX(), 50.0f, 1e-3);
  EXPECT_TRUE(calls.empty());

  // 1.0 s: the MoveTo ends and the first callback fires in that step (the
  // loop counts a step once it is over).
  steps(15);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, start + 60);
  EXPECT_EQ(calls[0].second, Point(100, 0));

  steps(15);  // 1.25 s: the MoveBy (from where MoveTo left the node) ends
  ASSERT_EQ(calls.size(), 2u);
  // 1.25 s is 75 frames after the starting step, which itself has number start.
  EXPECT_EQ(calls[1].first, start + 75);
  EXPECT_EQ(node().getPosition(), Point(100, 40));
  EXPECT_EQ(node().runningActionCount(), 0u);
}

TEST_F(ActionsTest, DurationDoesNotDependOnTheFrameRate) {
  // At 0.1 s the one second is ten frames, at 1/60 it is sixty. The last frame may overshoot the
  // end, so the time may be off by up to one frame, but the end position must be exact.
  for (double dt : {1.0 / 60, 1.0 / 30, 1.0 / 24, 0.1}) {
    SCOPED_TRACE(dt);
    // MoveBy is relative, so each round has to begin at the origin again to end at 70.
    node().setPosition(0, 0);
    node().runAction(Sequence::create(Wait::create(0.3), MoveBy::create(0.7, Point(70, 0))));
    // One step to start, then whole frames covering 1 s.
    EXPECT_NEAR(runToEnd(dt) - dt, 1.0, dt + 1e-9);
    EXPECT_EQ(node().getPosition(), Point(70, 0));
  }
}

TEST_F(ActionsTest, LongFrameRunsEveryDuePartInOrderAndInstantsOnce) {
  std::string order;
  node().runAction(Sequence::create(
      Call::create([&] { order += "a"; }), Wait::create(0.1), Call::create([&] { order += "b"; }),
      MoveTo::create(0.2, Point(5, 5)), Call::create([&] { order += "c"; }), Wait::create(5.0),
      Call::create([&] { order += "d"; })));
  // The starting step has no time to hand out, but the leading Call takes none and fires right
  // away.
  MainLoop::getInstance().step(1.0 / 60);
  EXPECT_EQ(order, "a");
  // Only 0.3 s of this frame is needed for the first wait, "b", the move and "c". The other 1.7 s
  // goes into the 5 s wait, so "d" is not due until the next frame.
  MainLoop::getInstance().step(2.0);
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(node().getPosition(), Point(5, 5));
  MainLoop::getInstance().step(10.0);
  EXPECT_EQ(order, "abcd");
  EXPECT_EQ(node().runningActionCount(), 0u);
}

TEST_F(ActionsTest, TogetherRunsSideBySideForTheLongestDuration) {
  int calls = 0;
  node().runAction(Together::create(MoveTo::create(1.0, Point(60, 0)), FadeOut::create(0.5),
                                    Call::create([&] { ++calls; })));
  steps(1);
  EXPECT_EQ(calls, 1);
  // Half a second in, the fade is over while the move is at 30 of 60. The group goes on until its
  // longest part ends, and the Call is not fired again.
  steps(30);
  EXPECT_EQ(node().getOpacity(), 0);
  EXPECT_NEAR(node().getPositionX(), 30.0f, 1e-3);
  steps(30);
  EXPECT_EQ(node().getPosition(), Point(60, 0));
  EXPECT_EQ(node().runningActionCount(), 0u);
  EXPECT_EQ(calls, 1);
}

// Each action half a second in, and once it is over (none lasts over 1 s).
TEST_F(ActionsTest, PropertyActionsHalfASecondInAndAtTheEnd) {
  // Holds a factory rather than an action, because runAction takes ownership of what it is given.
  struct Case {
    std::string name;
    std::function<std::unique_ptr<TimedAction>()> make;
    std::function<void(Node&)> atHalf;
    std::function<void(Node&)> atEnd;
  };
  const std::vector<Case> cases = {
      {"ScaleTo", [] { return ScaleTo::create(1.0, 3.0f, 0.0f); },
       [](Node& n) {
         // Scales start at 1, so halfway to 3 is 2 and halfway to 0 is 0.5.
         EXPECT_FLOAT_EQ(n.getScaleX(), 2.0f);
         EXPECT_FLOAT_EQ(n.getScaleY(), 0.5f);
       },
       [](Node& n) {
         EXPECT_EQ(n.getScaleX(), 3.0f);
         EXPECT_EQ(n.getScaleY(), 0.0f);
       }},
      {"ScaleBy", [] { return ScaleBy::create(1.0, 4.0f); },
       [](Node& n) { EXPECT_FLOAT_EQ(n.getScale(), 2.5f); },
       [](Node& n) { EXPECT_EQ(n.getScale(), 4.0f); }},
      {"FadeTo", [] { return FadeTo::create(1.0, 55); },
       [](Node& n) { EXPECT_EQ(n.getOpacity(), 155); },
       [](Node& n) { EXPECT_EQ(n.getOpacity(), 55); }},
      {"FadeIn", [] { return FadeIn::create(1.0); },
       [](Node& n) { EXPECT_EQ(n.getOpacity(), 255); },  // already opaque: stays
       [](Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
      {"TintTo", [] { return TintTo::create(1.0, 55, 255, 0); },
       [](Node& n) {
         // Starting from white, red is halfway between 255 and 55, which is 155. Blue is halfway
         // between 255 and 0, and 127.5 is rounded up to 128.
         EXPECT_EQ(n.getColor(), (Rgb{155, 255, 128}));
       },
       [](Node& n) {
         EXPECT_EQ(n.getColor(), (Rgb{55, 255, 0}));
       }},
      {"JumpBy", [] { return JumpBy::create(1.0, Point(100, 0), 40.0f, 1); },
       [](Node& n) {
         EXPECT_NEAR(n.getPositionX(), 50.0f, 1e-3);
         // A single hop reaches its full height of 40 at half time.
         EXPECT_NEAR(n.getPositionY(), 40.0f, 1e-3);
       },
       [](Node& n) { EXPECT_EQ(n.getPosition(), Point(100, 0)); }},
      {"JumpTo two hops", [] { return JumpTo::create(1.0, Point(0, 20), 10.0f, 2); },
       // Between the hops the node touches the straight line.
       [](Node& n) { EXPECT_NEAR(n.getPositionY(), 10.0f, 1e-3); },
       [](Node& n) { EXPECT_EQ(n.getPosition(), Point(0, 20)); }},
      {"CurveTo",
       [] {
         return CurveTo::create(1.0, {Point(0, 80), Point(80, 80), Point(80, 0)});
       },
       [](Node& n) {
         // The curve is a cubic Bezier from the node's start at (0, 0). At t = 0.5 the four points
         // weigh 1, 3, 3 and 1 eighths: x is (3 * 80 + 80) / 8 = 40 and y is (3 * 80 + 3 * 80) / 8
         // = 60.
         EXPECT_NEAR(n.getPositionX(), 40.0f, 1e-3);
         EXPECT_NEAR(n.getPositionY(), 60.0f, 1e-3);
       },
       [](Node& n) { EXPECT_EQ(n.getPosition(), Point(80, 0)); }},
      {"Blink", [] { return Blink::create(0.8, 2); },
       [](Node& n) { EXPECT_FALSE(n.isVisible()); },  // first quarter of the second blink
       [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new node for each case, so that the expected values can count on default scale, opacity,
    // colour and position.
    Node* n = scene().addChild(Node::create());
    n->runAction(c.make());
    steps(31);
    c.atHalf(*n);
    steps(30);
    c.atEnd(*n);
    EXPECT_EQ(n->runningActionCount(), 0u);
  }
}

TEST_F(ActionsTest, AbsoluteMovesLandExactlyOnTheirEnd) {
  // From (100, 100), start + (end - start) rounds to 0.0999985 and 0.300003
  // in float; the absolute moves must still end on the very point asked for.
  const Point end(0.1f, 0.3f);
  const std::vector<std::pair<std::string, std::function<std::unique_ptr<TimedAction>()>>> cases = {
      {"MoveTo", [&] { return MoveTo::create(0.5, end); }},
      {"JumpTo", [&] { return JumpTo::create(0.5, end, 10.0f, 2); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // The rounding error depends on the starting point, so both moves must set out from (100,
    // 100).
    node().setPosition(100, 100);
    node().runAction(make());
    runToEnd(1.0 / 60.0);
    EXPECT_EQ(node().getPosition(), end);
  }
}

// Each of the four blinks lasts 0.25 s and hides the node for its first 0.125 s. Four steps are
// 0.05 s in. Stopping must bring the node back by itself, since no later frame of the action will.
TEST_F(ActionsTest, BlinkStoppedMidwayRestoresVisibility) {
  Action* blink = node().runAction(Blink::create(1.0, 4));
  steps(4);  // inside the hidden half of the first blink
  ASSERT_FALSE(node().isVisible());
  node().stopAction(blink);
  EXPECT_TRUE(node().isVisible());
}

TEST_F(ActionsTest, ShowAndHide) {
  node().runAction(Sequence::create(Hide::create(), Wait::create(0.1), Show::create()));
  steps(1);
  EXPECT_FALSE(node().isVisible());
  // Six frames are the 0.1 s of the wait, and Show fires in the frame that completes it.
  steps(6);
  EXPECT_TRUE(node().isVisible());
}

struct CurvePoint {
  const char* name;
  double (*curve)(double);
  double t;
  double expected;
};

// These wrappers fix the rate at 2, so that the curves fit the one-argument function pointer in
// CurvePoint.
double in2(double t) {
  return ease::in(t, 2);
}
double out2(double t) {
  return ease::out(t, 2);
}
double inOut2(double t) {
  return ease::inOut(t, 2);
}

TEST_F(ActionsTest, EaseCurvesAtFixedPoints) {
  // With rate 2, in gives 0.5 squared and out gives the square root of 0.25. The bounce values
  // follow from each other: bounceIn at 0.5 is 1 - 0.765625 = 0.234375, bounceInOut at 0.25 is
  // half of that, and at 0.75 it is 0.5 + 0.765625 / 2 = 0.8828125.
  const CurvePoint points[] = {
      {"in", in2, 0.5, 0.25},
      {"out", out2, 0.25, 0.5},
      {"inOut first half", inOut2, 0.25, 0.125},
      {"inOut middle", inOut2, 0.5, 0.5},
      {"inOut second half", inOut2, 0.75, 0.875},
      {"bounceOut first landing", ease::bounceOut, 1 / 2.75, 1.0},
      {"bounceOut top of first bounce", ease::bounceOut, 1.5 / 2.75, 0.75},
      {"bounceOut", ease::bounceOut, 0.5, 0.765625},
      {"bounceIn", ease::bounceIn, 0.5, 0.234375},
      {"bounceInOut first half", ease::bounceInOut, 0.25, 0.1171875},
      {"bounceInOut second half", ease::bounceInOut, 0.75, 0.8828125},
  };
  for (const CurvePoint& p : points) {
    EXPECT_NEAR(p.curve(p.t), p.expected, 1e-9) << p.name;
  }
  // A curve has to map 0 to 0 and 1 to 1, or an eased action would jump at its start or miss its
  // end.
  for (auto curve : {in2, out2, inOut2, ease::bounceOut, ease::bounceIn, ease::bounceInOut}) {
    EXPECT_NEAR(curve(0.0), 0.0, 1e-12);
    EXPECT_NEAR(curve(1.0), 1.0, 1e-12);
  }
}

TEST_F(ActionsTest, EasedActionIsBentButLandsOnTheEnd) {
  node().runAction(SlowIn::create(MoveTo::create(1.0, Point(100, 0)), 2.0));
  steps(31);
  // Half the time with rate 2 is 0.5 squared, a quarter of the way.
  EXPECT_NEAR(node().getPositionX(), 25.0f, 1e-3);
  steps(30);
  EXPECT_EQ(node().getPosition(), Point(100, 0));

  node().runAction(BounceOut::create(MoveTo::create(1.0, Point(0, 0))));
  steps(61);
  EXPECT_EQ(node().getPosition(), Point(0, 0));
}

TEST_F(ActionsTest, EaseWithoutPositiveRateIsLinear) {
  // Zero cannot serve as a rate, so the action logs it and runs unbent: half the time is half the
  // way.
  node().runAction(SlowOut::create(MoveTo::create(1.0, Point(100, 0)), 0.0));
  EXPECT_TRUE(logContains("rate"));
  steps(31);
  EXPECT_NEAR(node().getPositionX(), 50.0f, 1e-3);
}

TEST_F(ActionsTest, RepeatRunsItsCountAndRestartsRelativeActions) {
  int calls = 0;
  node().runAction(Repeat::create(
      Sequence::create(Call::create([&] { ++calls; }), MoveBy::create(0.1, Point(10, 0))), 3));
  MainLoop::getInstance().step(1.0);  // starts
  // Three cycles need 0.3 s of this frame. Each MoveBy sets out from where the one before it
  // ended, 10, 20 and then 30, so Repeat must start its inner action afresh for each cycle.
  MainLoop::getInstance().step(1.0);  // one long frame covers all three cycles
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(node().getPosition(), Point(30, 0));
  EXPECT_EQ(node().runningActionCount(), 0u);

  // Zero times: nothing happens, and the action is over at once.
  node().runAction(Repeat::create(Call::create([&] { ++calls; }), 0));
  steps(2);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(node().runningActionCount(), 0u);
}

TEST_F(ActionsTest, RepeatInsideSequenceTakesItsFullTime) {
  bool after = false;
  node().runAction(
      Sequence::create(Repeat::create(Wait::create(0.25), 4), Call::create([&] { after = true; })));
  // Four waits of 0.25 s are 60 frames. Sixty steps cover only 59 of them after the start, so the
  // Call is due on the next one.
  steps(60);
  EXPECT_FALSE(after);
  steps(1);
  EXPECT_TRUE(after);
}

TEST_F(ActionsTest, ForeverKeepsItsRhythmAndStopsOnlyWhenStopped) {
  int calls = 0;
  // "At once and again every 0.25 s".
  Action* forever = node().runAction(
      Forever::create(Sequence::create(Call::create([&] { ++calls; }), Wait::create(0.25))));
  steps(1);
  EXPECT_EQ(calls, 1);
  steps(60);  // one second: four more cycles begin
  EXPECT_EQ(calls, 5);
  // The time is now 1.5 s, so the cycles beginning at 1.25 s and 1.5 s both fire within this one
  // frame.
  MainLoop::getInstance().step(0.5);  // a long frame carries its time over
  EXPECT_EQ(calls, 7);
  EXPECT_FALSE(forever->isDone());
  node().stopAction(forever);
  steps(60);
  EXPECT_EQ(calls, 7);
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutAndNothingAfterItRuns) {
  bool ranAfter = false;
  // The handle is taken while the node exists; afterwards it is the way to ask whether the node is
  // gone, as node() would dangle.
  Node::Handle ref = node().handle();
  node().runAction(Sequence::create(Wait::create(0.1), RemoveSelf::create(),
                                    Call::create([&] { ranAfter = true; })));
  // Five frames after the start is short of 0.1 s, so the node is still in place; the seventh step
  // completes the wait.
  steps(6);
  EXPECT_EQ(node().getParent(), &scene());
  steps(1);
  EXPECT_FALSE(ref);  // removed in that step and destroyed at its end
  EXPECT_FALSE(ranAfter);
  steps(5);
  EXPECT_FALSE(ranAfter);
}

// Both Calls take no time and are due in the same step. The first one stops the very sequence that
// is running it, which must notice this before going on to the second.
TEST_F(ActionsTest, CallbackThatStopsTheNodesActionsEndsTheSequence) {
  int calls = 0;
  node().runAction(Sequence::create(Call::create([&] {
                                      ++calls;
                                      node().stopAllActions();
                                    }),
                                    Call::create([&] { ++calls; })));
  steps(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node().runningActionCount(), 0u);
}

TEST_F(ActionsTest, TagsFindAndStopOneAction) {
  auto move = MoveBy::create(1.0, Point(60, 0));
  // The tag is set before ownership moves to the node. The pointer runAction returns stays usable
  // only while the action runs.
  move->setTag(7);
  Action* tagged = node().runAction(std::move(move));
  node().runAction(FadeOut::create(1.0));
  EXPECT_EQ(node().getActionByTag(7), tagged);
  EXPECT_EQ(node().getActionByTag(8), nullptr);

  steps(31);
  node().stopActionByTag(7);
  EXPECT_EQ(node().getActionByTag(7), nullptr);
  const Point stoppedAt = node().getPosition();
  EXPECT_NEAR(stoppedAt.x, 30.0f, 1e-3);
  steps(30);
  EXPECT_EQ(node().getPosition(), stoppedAt);  // the move is gone, the fade went on
  EXPECT_EQ(node().getOpacity(), 0);
}

TEST_F(ActionsTest, NullPartsAreDroppedWithALogLine) {
  std::unique_ptr<MoveTo> none;
  // Dropping the null part must leave the rest of the sequence intact: the move still ends after
  // the starting step and six frames.
  node().runAction(Sequence::create(std::move(none), MoveTo::create(0.1, Point(1, 1))));
  EXPECT_TRUE(logContains("null action"));
  steps(7);
  EXPECT_EQ(node().getPosition(), Point(1, 1));
}

}  // namespace
