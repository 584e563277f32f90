/*
 * Checks SceneRunner by running scenes on the real MainLoop: the order in which scenes enter,
 * finish, exit and are destroyed, the blocking of touches, drawing, pausing and the mapping of
 * pixels to design points. Scenes made by the fixture append to a journal owned by the running
 * test, so one comparison covers the whole sequence. Control passes from a test to the runner,
 * which queues or swaps scenes, and then to steps(), which lets transitions advance and replaced
 * scenes die. Runner, loop and touch dispatcher are shared instances, not created per test. The
 * sweep's rectangles are checked without any scene.
 */
#include "engine/scene/SceneRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/event/MainLoop.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace {

using engine::Scene;
using engine::SceneRunner;

// Time in these tests is counted in steps: each one tells the loop that 1/60 s has passed, however
// long it really took. Six steps make 0.1 s.
void steps(int count) {
  for (int i = 0; i < count; ++i)
    engine::MainLoop::getInstance().step(1.0 / 60.0);
}

// A scene that writes its notifications, and its end, into a shared journal.
class JournalScene : public Scene {
 public:
  // Stores a reference to the caller's vector, so many scenes can write to one list in their true
  // order. The vector has to live longer than any of them.
  JournalScene(std::string name, std::vector<std::string>& journal)
      : name_(std::move(name)), journal_(journal) {}
  // Logs the end of the object itself, which may come later than its exit. The members are still
  // intact while this body runs.
  ~JournalScene() override { journal_.push_back("~" + name_); }
  void onEnter() override {
    journal_.push_back("enter " + name_);
    Scene::onEnter();
  }
  // The base class does its work first and the entry follows, so "exit" marks a completed exit.
  // The two other notifications are logged before their base calls.
  void onExit() override {
    Scene::onExit();
    journal_.push_back("exit " + name_);
  }
  void onTransitionFinished() override {
    journal_.push_back("finished " + name_);
    Scene::onTransitionFinished();
  }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

// Holds the journal for the scenes it creates. As a member of the derived fixture it dies before
// the GameTest base does, so no scene of this test may be left alive by then.
class SceneRunnerTest : public GameTest {
 protected:
  std::unique_ptr<JournalScene> scene(const std::string& name) {
    return std::make_unique<JournalScene>(name, journal_);
  }
  // A touch listener on a full-screen layer of `target`, counting touches.
  void listenOn(Scene& target, int& count) {
    auto* layer = target.addChild(engine::Layer::create());
    layer->setContentSize(SceneRunner::kDesignSize);
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onPress = [&count](const engine::Touch&) { return ++count, true; };
    engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, layer);
  }
  std::vector<std::string> journal_;
};

TEST_F(SceneRunnerTest, ReplaceSceneSwapsAtOnceAndDestroysTheOldSceneAtTheEndOfTheStep) {
  auto& runner = SceneRunner::getInstance();
  runner.runFirst(scene("a"));
  auto next = scene("b");
  Scene* b = next.get();
  // A Handle observes the node without owning it: it tests true while the scene exists, even after
  // its exit, and false once it is destroyed.
  engine::Node::Handle oldScene = runner.current()->handle();
  runner.replace(std::move(next));
  EXPECT_EQ(runner.current(), b);
  EXPECT_FALSE(oldScene.get()->isRunning());
  EXPECT_TRUE(oldScene) << "destroyed only at the end of the step";
  steps(1);
  EXPECT_FALSE(oldScene);
  // The swap happens inside replace(), so "exit a" and "enter b" are logged before any step has
  // run; only "~a" needs the step.
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter a", "finished a", "exit a", "enter b",
                                                "finished b", "~a"}));
}

TEST_F(SceneRunnerTest, ReplaceSceneFromInsideTheOldScenesCallbackKeepsItAliveUntilItReturns) {
  auto& runner = SceneRunner::getInstance();
  runner.runFirst(scene("a"));
  Scene* a = runner.current();
  bool aliveAfterReplace = false;
  a->scheduleOnce(
      [&](double) {
        // Replaces the scene whose callback is executing at this moment. The scene must survive
        // until the callback returns, or the next line would touch a destroyed object.
        runner.replace(scene("b"));
        aliveAfterReplace = !a->isRunning();  // still readable: not yet destroyed
      },
      0.0, "go");
  steps(2);
  EXPECT_TRUE(aliveAfterReplace);
  EXPECT_EQ(journal_.back(), "~a");
}

TEST_F(SceneRunnerTest, NullScenesAreRefusedWithALogLine) {
  auto& runner = SceneRunner::getInstance();
  // A null first scene must leave the runner empty and still able to accept "a" afterwards. Once
  // "a" runs, a null replacement is refused and "a" stays.
  runner.runFirst(nullptr);
  EXPECT_EQ(runner.current(), nullptr);
  runner.runFirst(scene("a"));
  runner.replace(nullptr);
  EXPECT_NE(runner.current(), nullptr);
  EXPECT_EQ(engine::CrossFadeTransition::create(0.5, nullptr), nullptr);
  EXPECT_TRUE(logContains("without a scene"));
}

// Every kind of transition must take its whole time, block input meanwhile
// and hand over in the documented order.
struct TransitionCase {
  const char* kind;
  double seconds;
  // Equals seconds * 60 with a minimum of one step, because even a transition of no length ends in
  // a step and not inside replace().
  int steps;  // of 1/60 s until the incoming scene runs alone
};

class TransitionTest : public SceneRunnerTest,
                       public ::testing::WithParamInterface<TransitionCase> {
 protected:
  // Takes ownership of the incoming scene and passes it on to the transition. The last return has
  // no condition, so any kind other than the two compared ends up as a sweep.
  std::unique_ptr<Scene> make(const TransitionCase& c, std::unique_ptr<Scene> in) {
    const std::string kind = c.kind;
    if (kind == "cross-fade") return engine::CrossFadeTransition::create(c.seconds, std::move(in));
    if (kind == "progress in-out")
      return engine::OpeningBoxTransition::create(c.seconds, std::move(in));
    return engine::SweepTransition::create(c.seconds, std::move(in));
  }
};

TEST_P(TransitionTest, TakesItsDurationBlocksInputAndHandsOverInOrder) {
  const TransitionCase& c = GetParam();
  auto& runner = SceneRunner::getInstance();
  auto& touches = engine::TouchDispatcher::getInstance();
  runner.runFirst(scene("old"));
  int oldTouches = 0, newTouches = 0;
  listenOn(*runner.current(), oldTouches);
  engine::Node::Handle oldScene = runner.current()->handle();
  auto in = scene("new");
  // Kept for later comparisons, as `in` gives up the scene when it is moved into the transition.
  Scene* incoming = in.get();
  listenOn(*incoming, newTouches);
  journal_.clear();

  runner.replace(make(c, std::move(in)));
  // ASSERT rather than EXPECT here and for the cast: the lines that follow dereference the
  // transition, which a failed check must prevent.
  ASSERT_TRUE(runner.inTransition());
  auto* transition = dynamic_cast<engine::Transition*>(runner.current());
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->incoming(), incoming);
  // Only the new scene has been notified so far. The old one stays entered during the transition,
  // as both have to be drawn.
  EXPECT_EQ(journal_, std::vector<std::string>{"enter new"});
  EXPECT_TRUE(touches.isInputBlocked());

  steps(c.steps - 1);
  EXPECT_TRUE(runner.inTransition()) << "ended early";
  // The tap hits the centre of the 320 x 568 design area, which both full-screen layers cover, so
  // blocking is what keeps both counts at 0.
  touches.tap({160, 284});
  EXPECT_EQ(oldTouches + newTouches, 0) << "input reached a scene during the transition";
  EXPECT_TRUE(oldScene);

  steps(1);
  EXPECT_FALSE(runner.inTransition());
  EXPECT_EQ(runner.current(), incoming);
  EXPECT_FALSE(touches.isInputBlocked());
  EXPECT_FALSE(oldScene) << "the old scene outlived the step it left in";
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter new", "exit old", "finished new", "~old"}));
  // The same tap as before must now reach the new scene's listener exactly once. The old one's
  // count stays 0, since its scene is gone.
  touches.tap({160, 284});
  EXPECT_EQ(newTouches, 1);
  EXPECT_EQ(oldTouches, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransitionTest,
                         ::testing::Values(TransitionCase{"progress in-out", 0.5, 30},
                                           TransitionCase{"cross-fade", 0.5, 30},
                                           TransitionCase{"radial", 1.0, 60},
                                           TransitionCase{"cross-fade", 0.0, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SceneRunnerTest, ATransitionStartedInsideAStepTakesItsTimeFromTheNextStep) {
  auto& runner = SceneRunner::getInstance();
  runner.runFirst(scene("a"));
  uint64_t started = 0;
  runner.current()->scheduleOnce(
      [&](double) {
        started = engine::MainLoop::getInstance().getStepCount();
        runner.replace(engine::OpeningBoxTransition::create(0.5, scene("b")));
      },
      0.1, "go");
  // 0.1 s is six steps, so the callback starts the transition within the last of them. The rest of
  // that step must not be charged to the transition's 0.5 s.
  steps(6);
  ASSERT_TRUE(runner.inTransition());
  int ran = 0;
  while (runner.inTransition() && ran < 100) {
    steps(1);
    ++ran;
  }
  // 30 is 0.5 s at 60 steps a second. If the loop above stopped at its limit of 100 instead, the
  // difference would be far from 30.
  EXPECT_EQ(engine::MainLoop::getInstance().getStepCount() - 1 - started, 30u);
}

TEST_F(SceneRunnerTest, TransitionTimeStandsStillWhileTheRunnerIsPaused) {
  auto& runner = SceneRunner::getInstance();
  runner.runFirst(scene("a"));
  runner.replace(engine::CrossFadeTransition::create(0.5, scene("b")));
  steps(10);
  runner.pause();
  // Far longer than the 20 steps the transition still needs, so it would end here if paused steps
  // were counted.
  steps(100);
  EXPECT_TRUE(runner.inTransition());
  runner.resume();
  steps(20);
  EXPECT_FALSE(runner.inTransition());
}

TEST_F(SceneRunnerTest, AReplaceDuringATransitionWaitsForItsEndAndTheLatestWins) {
  auto& runner = SceneRunner::getInstance();
  runner.runFirst(scene("a"));
  runner.replace(engine::OpeningBoxTransition::create(0.5, scene("b")));
  runner.replace(scene("c"));
  auto last = scene("d");
  Scene* d = last.get();
  // The runner keeps one waiting scene at most: "d" pushes out "c", which is destroyed without
  // having entered. The running transition to "b" is not cut short.
  runner.replace(std::move(last));
  steps(29);
  EXPECT_TRUE(runner.inTransition());
  steps(1);
  EXPECT_EQ(runner.current(), d);
  // "d" is already current after step 30; one more step makes sure the scenes that left are
  // destroyed before the journal is read.
  steps(1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter a", "finished a", "enter b", "~c", "exit a",
                                                "finished b", "exit b", "enter d", "finished d",
                                                "~a", "~b"}));
}

TEST_F(SceneRunnerTest, EndExitsBothScenesOfATransitionAndUnblocksInput) {
  auto& runner = SceneRunner::getInstance();
  runner.runFirst(scene("a"));
  runner.replace(engine::SweepTransition::create(1.0, scene("b")));
  steps(5);
  // Stops in the middle of the transition, when two scenes are entered and input is blocked. Both
  // must exit, and the block must be lifted, as the transition will not reach its normal end.
  runner.stop();
  EXPECT_EQ(runner.current(), nullptr);
  EXPECT_FALSE(engine::TouchDispatcher::getInstance().isInputBlocked());
  steps(1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter a", "finished a", "enter b", "exit a",
                                                "exit b", "~a", "~b"}));
}

TEST_F(SceneRunnerTest, ATransitionDrawsBothScenesAndEndsWithTheNewOneAlone) {
  auto& runner = SceneRunner::getInstance();
  auto a = Scene::create();
  a->addChild(engine::ColorLayer::create({255, 0, 0, 255}));
  runner.runFirst(std::move(a));
  auto b = Scene::create();
  b->addChild(engine::ColorLayer::create({0, 0, 255, 255}));
  runner.replace(engine::CrossFadeTransition::create(0.5, std::move(b)));
  steps(15);
  engine::DrawList list;
  runner.buildDrawList(list);
  // One command for each scene's colour layer. The order matters: the fading new scene has to lie
  // on top of the old one to blend with it.
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.commands()[0].color.r, 255) << "the old scene is drawn first";
  EXPECT_EQ(list.commands()[1].color.b, 255);
  EXPECT_NEAR(list.commands()[1].color.a, 128, 3) << "half way through the fade";
  steps(15);
  runner.buildDrawList(list);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].color.b, 255);
  EXPECT_EQ(list.commands()[0].color.a, 255);
}

// The radial sweep's rectangles must cover the swept wedge and nothing of
// the rest, up to the strips' steps.
TEST(RadialSweepTest, RectanglesCoverTheSweptPartOfTheArea) {
  const engine::Rect area(0, 0, 320, 568);
  const float total = 320.0f * 568.0f;
  struct Case {
    float degrees;
    float coveredFraction;  // of the whole area, exact for the wedge
    float tolerance;
  };
  // 45 degrees: in the upper left quarter (160 wide, 284 high) the part
  // nearer the upward axis than the diagonal: 160 * 160 / 2 + 160 * 124.
  const Case cases[] = {
      {0, 0, 0},           {-10, 0, 0},        {90, 0.25f, 1e-6f}, {180, 0.5f, 1e-6f},
      {270, 0.75f, 1e-6f}, {360, 1.0f, 1e-6f}, {400, 1.0f, 1e-6f}, {45, 32640.0f / total, 0.005f}};
  // Angles below 0 count as no sweep and those above 360 as a full one. Whole quarters are exact
  // up to float rounding. At 45 degrees the share is 32640 / 181760, about 0.18, and the strips
  // may miss it by 0.005, some 909 square points.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    float covered = 0;
    for (const engine::Rect& r : engine::SweepTransition::sweptRects(c.degrees, area)) {
      covered += r.size.width * r.size.height;
      EXPECT_GE(r.minX(), area.minX() - 1e-3f);
      EXPECT_LE(r.maxX(), area.maxX() + 1e-3f);
      EXPECT_GE(r.minY(), area.minY() - 1e-3f);
      EXPECT_LE(r.maxY(), area.maxY() + 1e-3f);
    }
    EXPECT_NEAR(covered / total, c.coveredFraction, c.tolerance);
  }
  // A quarter turn counter-clockwise from twelve o'clock is the upper left.
  const auto quarter = engine::SweepTransition::sweptRects(90, area);
  ASSERT_EQ(quarter.size(), 1u);
  // The design area has its origin at the bottom left with y up, so the upper half starts at y =
  // 284. The quarter is 160 * 284 = 45440, a fourth of the area.
  EXPECT_EQ(quarter[0], engine::Rect(0, 284, 160, 284));
  // Just past it, the sweep continues into the lower left.
  const auto more = engine::SweepTransition::sweptRects(100, area);
  ASSERT_GT(more.size(), 1u);
  for (size_t i = 1; i < more.size(); ++i) {
    EXPECT_LE(more[i].maxX(), 160.0f);
    EXPECT_LE(more[i].maxY(), 284.0f);
  }
}

// Frame pixels (origin top left, y down) to design points under the show-all
// fit: the bars are where the frame's aspect differs from 320 × 568.
struct FrameCase {
  engine::Size frame;
  engine::Rect viewport;
  engine::Point pixel;
  engine::Point design;
};

// Design y runs upward, so it is flipped on the way. For the 520x568 frame the scale is 1 and each
// bar is (520 - 320) / 2 = 100 wide. Pixel (50, 0) becomes x = 50 - 100 = -50 and y = 568 - 0 =
// 568: points on a bar are not clamped to the design area.
TEST_F(SceneRunnerTest, FramePixelsMapToDesignPointsThroughTheLetterbox) {
  const FrameCase cases[] = {
      // exact 2x: no bars; the top left pixel is the design area's top left
      {{640, 1136}, {0, 0, 640, 1136}, {0, 0}, {0, 568}},
      {{640, 1136}, {0, 0, 640, 1136}, {640, 1136}, {320, 0}},
      // wider frame: bars left and right, scale 1
      {{520, 568}, {100, 0, 320, 568}, {100, 568}, {0, 0}},
      {{520, 568}, {100, 0, 320, 568}, {260, 284}, {160, 284}},
      {{520, 568}, {100, 0, 320, 568}, {50, 0}, {-50, 568}},  // on a bar: outside
      // taller frame: bars above and below, scale 0.5
      {{160, 384}, {0, 50, 160, 284}, {80, 192}, {160, 284}},
      {{160, 384}, {0, 50, 160, 284}, {0, 50}, {0, 568}},
  };
  auto& runner = SceneRunner::getInstance();
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " at " << c.pixel.x
                                    << "," << c.pixel.y);
    runner.setPixelSize(c.frame);
    const engine::Rect viewport = runner.viewportInPixels();
    EXPECT_FLOAT_EQ(viewport.origin.x, c.viewport.origin.x);
    EXPECT_FLOAT_EQ(viewport.origin.y, c.viewport.origin.y);
    EXPECT_FLOAT_EQ(viewport.size.width, c.viewport.size.width);
    EXPECT_FLOAT_EQ(viewport.size.height, c.viewport.size.height);
    const engine::Point design = runner.pixelToDesign(c.pixel);
    EXPECT_NEAR(design.x, c.design.x, 1e-3);
    EXPECT_NEAR(design.y, c.design.y, 1e-3);
  }
}

TEST_F(SceneRunnerTest, ABrokenPixelSizeIsIgnored) {
  auto& runner = SceneRunner::getInstance();
  runner.setPixelSize({320, 568});
  // Covers a zero, a negative, a not-a-number and an infinite side. Each must leave both the
  // stored size and the mapping derived from it as they were.
  for (engine::Size bad : {engine::Size{0, 568}, engine::Size{320, -1}, engine::Size{NAN, 568},
                           engine::Size{INFINITY, 568}}) {
    runner.setPixelSize(bad);
    EXPECT_EQ(runner.pixelSize(), (engine::Size{320, 568}));
  }
  const engine::Point p = runner.pixelToDesign({160, 284});
  EXPECT_FLOAT_EQ(p.x, 160);
  EXPECT_FLOAT_EQ(p.y, 284);
}

}  // namespace
