/*
 * Drives the engine's Director through the real MainLoop and checks how scenes are swapped,
 * blended, drawn and destroyed, and how frame pixels map to design points. The fixture makes
 * scenes that log their notifications and their destruction into one journal; a test replaces
 * scenes, advances the loop by a number of steps and compares the journal with the full expected
 * order. A parameterized suite puts several transitions through the same hand-over. Director,
 * MainLoop and TouchDispatcher are reached through getInstance(), so fixture, helpers and tests
 * act on the same objects. The radial sweep's geometry is tested apart, as a plain function.
 */
#include "engine/scene/Director.h"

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

using engine::Director;
using engine::Scene;

// Hands the loop a fixed delta instead of measuring time, so a duration becomes a step count that
// does not depend on the machine: 0.5 s is 30 steps, 1.0 s is 60.
void steps(int count) {
  for (int i = 0; i < count; ++i)
    engine::MainLoop::getInstance().step(1.0 / 60.0);
}

// A scene that writes its notifications, and its end, into a shared journal.
class JournalScene : public Scene {
 public:
  // The journal is kept by reference, not copied. It must outlive the scene, because even the
  // destructor writes to it.
  JournalScene(std::string name, std::vector<std::string>& journal)
      : name_(std::move(name)), journal_(journal) {}
  // Runs before name_ and the Scene base are torn down, so the name can still be read. The "~"
  // entry is how a test sees when a scene was really destroyed, as opposed to merely exited.
  ~JournalScene() override { journal_.push_back("~" + name_); }
  // The entry is written before the base call, so anything Scene::onEnter sets off is logged after
  // it. onExit does the reverse: its entry stands for an exit whose base work is done.
  void onEnter() override {
    journal_.push_back("enter " + name_);
    Scene::onEnter();
  }
  void onExit() override {
    Scene::onExit();
    journal_.push_back("exit " + name_);
  }
  void onEnterTransitionDidFinish() override {
    journal_.push_back("finished " + name_);
    Scene::onEnterTransitionDidFinish();
  }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

// Scenes handed to the Director write into journal_, which is destroyed before the GameTest
// destructor runs. They therefore have to be gone by the time this class's members are.
class DirectorTest : public GameTest {
 protected:
  std::unique_ptr<JournalScene> scene(const std::string& name) {
    return std::make_unique<JournalScene>(name, journal_);
  }
  // A touch listener on a full-screen layer of `target`, counting touches.
  void listenOn(Scene& target, int& count) {
    // The count is captured by reference in a listener that lives on after this call, so the
    // caller's variable must still exist whenever a touch can arrive.
    auto* layer = target.addChild(engine::Layer::create());
    layer->setContentSize(Director::kDesignSize);
    auto listener = std::make_shared<engine::TouchListener>();
    // The comma operator counts the touch first and then gives true as the callback's result.
    listener->onTouchBegan = [&count](const engine::Touch&) { return ++count, true; };
    engine::TouchDispatcher::getInstance().addListenerWithSceneGraphPriority(listener, layer);
  }
  std::vector<std::string> journal_;
};

TEST_F(DirectorTest, ReplaceSceneSwapsAtOnceAndDestroysTheOldSceneAtTheEndOfTheStep) {
  auto& director = Director::getInstance();
  director.runWithScene(scene("a"));
  auto next = scene("b");
  // The raw pointer is taken before the move, since `next` is empty afterwards. It is used for
  // comparing identity; ownership passes to the Director.
  Scene* b = next.get();
  // The Ref does not keep the scene alive. It turns false once the node is destroyed, which lets
  // the test tell "no longer running" from "gone".
  engine::Node::Ref oldScene = director.getRunningScene()->ref();
  director.replaceScene(std::move(next));
  EXPECT_EQ(director.getRunningScene(), b);
  EXPECT_FALSE(oldScene.get()->isRunning());
  EXPECT_TRUE(oldScene) << "destroyed only at the end of the step";
  steps(1);
  EXPECT_FALSE(oldScene);
  // Without a transition, "finished" follows "enter" directly for both scenes. The old scene exits
  // before the new one enters, and "~a" comes last because destruction waits for the step.
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter a", "finished a", "exit a", "enter b",
                                                "finished b", "~a"}));
}

TEST_F(DirectorTest, ReplaceSceneFromInsideTheOldScenesCallbackKeepsItAliveUntilItReturns) {
  auto& director = Director::getInstance();
  director.runWithScene(scene("a"));
  Scene* a = director.getRunningScene();
  bool aliveAfterReplace = false;
  // The callback belongs to the very scene it replaces. If replaceScene destroyed that scene on
  // the spot, the following a->isRunning() would read freed memory. The lambda borrows the test's
  // locals, which stay valid because it runs inside steps(2).
  a->scheduleOnce(
      [&](double) {
        director.replaceScene(scene("b"));
        aliveAfterReplace = !a->isRunning();  // still readable: not yet destroyed
      },
      0.0, "go");
  steps(2);
  EXPECT_TRUE(aliveAfterReplace);
  EXPECT_EQ(journal_.back(), "~a");
}

TEST_F(DirectorTest, NullScenesAreRefusedWithALogLine) {
  auto& director = Director::getInstance();
  // Refused while nothing runs yet, so the running scene stays null. The later
  // replaceScene(nullptr) must likewise leave "a" running rather than clear it.
  director.runWithScene(nullptr);
  EXPECT_EQ(director.getRunningScene(), nullptr);
  director.runWithScene(scene("a"));
  director.replaceScene(nullptr);
  EXPECT_NE(director.getRunningScene(), nullptr);
  EXPECT_EQ(engine::CrossFadeTransition::create(0.5, nullptr), nullptr);
  EXPECT_TRUE(logContains("without a scene"));
}

// Every kind of transition must take its whole time, block input meanwhile
// and hand over in the documented order.
struct TransitionCase {
  const char* kind;
  double seconds;
  // Follows from seconds * 60, but is at least 1: a transition of 0 s still needs one step to hand
  // over.
  int steps;  // of 1/60 s until the incoming scene runs alone
};

class TransitionTest : public DirectorTest, public ::testing::WithParamInterface<TransitionCase> {
 protected:
  // The kind is copied into a std::string because comparing two const char* with == would compare
  // addresses. A kind that matches neither name falls through to the radial transition.
  std::unique_ptr<Scene> make(const TransitionCase& c, std::unique_ptr<Scene> in) {
    const std::string kind = c.kind;
    if (kind == "cross-fade") return engine::CrossFadeTransition::create(c.seconds, std::move(in));
    if (kind == "progress in-out")
      return engine::ProgressInOutTransition::create(c.seconds, std::move(in));
    return engine::RadialCcwTransition::create(c.seconds, std::move(in));
  }
};

TEST_P(TransitionTest, TakesItsDurationBlocksInputAndHandsOverInOrder) {
  const TransitionCase& c = GetParam();
  auto& director = Director::getInstance();
  auto& touches = engine::TouchDispatcher::getInstance();
  director.runWithScene(scene("old"));
  int oldTouches = 0, newTouches = 0;
  listenOn(*director.getRunningScene(), oldTouches);
  engine::Node::Ref oldScene = director.getRunningScene()->ref();
  auto in = scene("new");
  Scene* incoming = in.get();
  listenOn(*incoming, newTouches);
  // Drops "enter old" and "finished old", so the comparisons below start with the replacement.
  journal_.clear();

  director.replaceScene(make(c, std::move(in)));
  ASSERT_TRUE(director.isInTransition());
  // While a transition runs, the running scene is the Transition itself, and the incoming scene is
  // reached through getInScene(). The transition is no JournalScene, so its own notifications do
  // not show up in the journal.
  auto* transition = dynamic_cast<engine::Transition*>(director.getRunningScene());
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->getInScene(), incoming);
  EXPECT_EQ(journal_, std::vector<std::string>{"enter new"});
  EXPECT_TRUE(touches.isInputBlocked());

  // Stops one step short of the end: 29 of 30 for 0.5 s. In the 0 s case this runs no step at all,
  // and the transition must still be active.
  steps(c.steps - 1);
  EXPECT_TRUE(director.isInTransition()) << "ended early";
  touches.tap({160, 284});
  EXPECT_EQ(oldTouches + newTouches, 0) << "input reached a scene during the transition";
  EXPECT_TRUE(oldScene);

  steps(1);
  EXPECT_FALSE(director.isInTransition());
  EXPECT_EQ(director.getRunningScene(), incoming);
  EXPECT_FALSE(touches.isInputBlocked());
  EXPECT_FALSE(oldScene) << "the old scene outlived the step it left in";
  // The old scene exits only when the transition ends, unlike in a plain replace, where it exits
  // before the new one enters. "finished new" follows that exit, and the old scene is destroyed
  // within the same step.
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter new", "exit old", "finished new", "~old"}));
  touches.tap({160, 284});
  EXPECT_EQ(newTouches, 1);
  EXPECT_EQ(oldTouches, 0);
}

// Test names may hold only letters, digits and underscores and must be unique. The kinds contain
// spaces and hyphens, and "cross-fade" occurs twice, so the index names the case.
INSTANTIATE_TEST_SUITE_P(Kinds, TransitionTest,
                         ::testing::Values(TransitionCase{"progress in-out", 0.5, 30},
                                           TransitionCase{"cross-fade", 0.5, 30},
                                           TransitionCase{"radial", 1.0, 60},
                                           TransitionCase{"cross-fade", 0.0, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DirectorTest, ATransitionStartedInsideAStepTakesItsTimeFromTheNextStep) {
  auto& director = Director::getInstance();
  director.runWithScene(scene("a"));
  uint64_t started = 0;
  director.getRunningScene()->scheduleOnce(
      [&](double) {
        started = engine::MainLoop::getInstance().getStepCount();
        director.replaceScene(engine::ProgressInOutTransition::create(0.5, scene("b")));
      },
      0.1, "go");
  steps(6);
  ASSERT_TRUE(director.isInTransition());
  int ran = 0;
  // The limit of 100 keeps a transition that does not end from hanging the test; the count checked
  // below would then miss 30 and fail.
  while (director.isInTransition() && ran < 100) {
    steps(1);
    ++ran;
  }
  EXPECT_EQ(engine::MainLoop::getInstance().getStepCount() - 1 - started, 30u);
}

TEST_F(DirectorTest, TransitionTimeStandsStillWhileTheDirectorIsPaused) {
  auto& director = Director::getInstance();
  director.runWithScene(scene("a"));
  director.replaceScene(engine::CrossFadeTransition::create(0.5, scene("b")));
  steps(10);
  director.pause();
  // 100 paused steps would be about 1.67 s, over three times the duration. Only the 10 steps
  // before and the 20 after may count, together 30 or 0.5 s.
  steps(100);
  EXPECT_TRUE(director.isInTransition());
  director.resume();
  steps(20);
  EXPECT_FALSE(director.isInTransition());
}

TEST_F(DirectorTest, AReplaceDuringATransitionWaitsForItsEndAndTheLatestWins) {
  auto& director = Director::getInstance();
  director.runWithScene(scene("a"));
  director.replaceScene(engine::ProgressInOutTransition::create(0.5, scene("b")));
  director.replaceScene(scene("c"));
  auto last = scene("d");
  Scene* d = last.get();
  director.replaceScene(std::move(last));
  steps(29);
  EXPECT_TRUE(director.isInTransition());
  steps(1);
  EXPECT_EQ(director.getRunningScene(), d);
  steps(1);
  // "c" is dropped without entering as soon as "d" takes its place in the queue, hence "~c" before
  // "exit a". "b" still gets its full turn, finishing and then exiting, before "d" enters in the
  // same step.
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter a", "finished a", "enter b", "~c", "exit a",
                                                "finished b", "exit b", "enter d", "finished d",
                                                "~a", "~b"}));
}

TEST_F(DirectorTest, EndExitsBothScenesOfATransitionAndUnblocksInput) {
  auto& director = Director::getInstance();
  director.runWithScene(scene("a"));
  director.replaceScene(engine::RadialCcwTransition::create(1.0, scene("b")));
  steps(5);
  director.end();
  EXPECT_EQ(director.getRunningScene(), nullptr);
  EXPECT_FALSE(engine::TouchDispatcher::getInstance().isInputBlocked());
  steps(1);
  // There is no "finished b", since the transition was cut off after 5 of its 60 steps. end()
  // exits the outgoing scene first, then the incoming one; both are destroyed by the next step.
  EXPECT_EQ(journal_, (std::vector<std::string>{"enter a", "finished a", "enter b", "exit a",
                                                "exit b", "~a", "~b"}));
}

TEST_F(DirectorTest, ATransitionDrawsBothScenesAndEndsWithTheNewOneAlone) {
  auto& director = Director::getInstance();
  auto a = Scene::create();
  a->addChild(engine::LayerColor::create({255, 0, 0, 255}));
  director.runWithScene(std::move(a));
  auto b = Scene::create();
  b->addChild(engine::LayerColor::create({0, 0, 255, 255}));
  director.replaceScene(engine::CrossFadeTransition::create(0.5, std::move(b)));
  steps(15);
  engine::DrawList list;
  director.buildDrawList(list);
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.commands()[0].color.r, 255) << "the old scene is drawn first";
  EXPECT_EQ(list.commands()[1].color.b, 255);
  // 15 of 30 steps give an alpha of 0.5 * 255 = 127.5; the margin of 3 absorbs rounding.
  EXPECT_NEAR(list.commands()[1].color.a, 128, 3) << "half way through the fade";
  steps(15);
  // The same list is passed again, and the expected size of 1 shows that buildDrawList starts it
  // afresh: appending would give 3.
  director.buildDrawList(list);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    float covered = 0;
    for (const engine::Rect& r : engine::RadialCcwTransition::sweptRects(c.degrees, area)) {
      // Areas are simply added up, so overlapping rectangles would count twice. The bounds checks
      // allow 1e-3 for float rounding.
      covered += r.size.width * r.size.height;
      EXPECT_GE(r.minX(), area.minX() - 1e-3f);
      EXPECT_LE(r.maxX(), area.maxX() + 1e-3f);
      EXPECT_GE(r.minY(), area.minY() - 1e-3f);
      EXPECT_LE(r.maxY(), area.maxY() + 1e-3f);
    }
    EXPECT_NEAR(covered / total, c.coveredFraction, c.tolerance);
  }
  // A quarter turn counter-clockwise from twelve o'clock is the upper left.
  const auto quarter = engine::RadialCcwTransition::sweptRects(90, area);
  ASSERT_EQ(quarter.size(), 1u);
  EXPECT_EQ(quarter[0], engine::Rect(0, 284, 160, 284));
  // Just past it, the sweep continues into the lower left.
  const auto more = engine::RadialCcwTransition::sweptRects(100, area);
  // Ensures that the loop below has something to check. It skips element 0, which is left to the
  // upper left quarter.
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
  engine::Vec2 pixel;
  engine::Vec2 design;
};

// The scale is the smaller of the two side ratios. For 160x384 that is min(160/320, 384/568) =
// 0.5, so the picture is 284 high with bars of (384 - 284) / 2 = 50. Pixel (80, 192) then gives x
// = 80 / 0.5 = 160 and y = 568 - (192 - 50) / 0.5 = 284.
TEST_F(DirectorTest, FramePixelsMapToDesignPointsThroughTheLetterbox) {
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
  auto& director = Director::getInstance();
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " at " << c.pixel.x
                                    << "," << c.pixel.y);
    director.setFrameSize(c.frame);
    const engine::Rect viewport = director.getViewportInFrame();
    EXPECT_FLOAT_EQ(viewport.origin.x, c.viewport.origin.x);
    EXPECT_FLOAT_EQ(viewport.origin.y, c.viewport.origin.y);
    EXPECT_FLOAT_EQ(viewport.size.width, c.viewport.size.width);
    EXPECT_FLOAT_EQ(viewport.size.height, c.viewport.size.height);
    const engine::Vec2 design = director.convertFrameToDesign(c.pixel);
    EXPECT_NEAR(design.x, c.design.x, 1e-3);
    EXPECT_NEAR(design.y, c.design.y, 1e-3);
  }
}

TEST_F(DirectorTest, ABrokenFrameSizeIsIgnored) {
  auto& director = Director::getInstance();
  // A valid size comes first, so each bad one has something to leave untouched. At this size the
  // scale is 1 without bars, and the centre (160, 284) maps to itself.
  director.setFrameSize({320, 568});
  for (engine::Size bad : {engine::Size{0, 568}, engine::Size{320, -1}, engine::Size{NAN, 568},
                           engine::Size{INFINITY, 568}}) {
    director.setFrameSize(bad);
    EXPECT_EQ(director.getFrameSize(), (engine::Size{320, 568}));
  }
  const engine::Vec2 p = director.convertFrameToDesign({160, 284});
  EXPECT_FLOAT_EQ(p.x, 160);
  EXPECT_FLOAT_EQ(p.y, 284);
}

}  // namespace
