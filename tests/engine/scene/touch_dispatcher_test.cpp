/*
 * Checks which listeners are offered a press, in what order, and which of them then follow the
 * touch to its end. Tests that need a scene tree start a running scene and hand its root to the
 * shared dispatcher before any touch. Listeners are registered either for a node or with a fixed
 * priority, and then presses, drags and releases are fed in by hand. Probe listeners write each
 * call into one journal, so the expected sequence also shows which calls must not happen.
 */
#include "engine/event/TouchDispatcher.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "TestEnvironment.h"
#include "engine/scene/Node.h"

namespace {

using engine::Node;
using engine::Point;
using engine::TouchDispatcher;
using engine::TouchListener;

// The probes keep a plain pointer to this fixture for their journal, so they may be called only
// while the test is running.
class TouchDispatcherTest : public GameTest {
 protected:
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }

  // A listener that journals "<name> <phase>" and claims when `claims`.
  std::shared_ptr<TouchListener> probe(const std::string& name, bool claims = true,
                                       bool swallows = false) {
    auto listener = std::make_shared<TouchListener>();
    listener->swallowTouches = swallows;
    // The name is captured by copy, because the argument may be a temporary that is gone before
    // the first touch. A probe that declines still writes its line, so the journal shows who was
    // asked, not only who claimed.
    listener->onPress = [this, name, claims](const engine::Touch&) {
      journal.push_back(name + " began");
      return claims;
    };
    listener->onDrag = [this, name](const engine::Touch&) { journal.push_back(name + " moved"); };
    listener->onRelease = [this, name](const engine::Touch&) {
      journal.push_back(name + " ended");
    };
    listener->onCancel = [this, name](const engine::Touch&) {
      journal.push_back(name + " cancelled");
    };
    return listener;
  }

  std::vector<std::string> began() const {
    std::vector<std::string> out;
    for (const auto& line : journal) {
      // " began" is six characters long: "fixed-1 later began" gives "fixed-1 later". Lines of
      // other phases are left out.
      if (line.ends_with(" began")) out.push_back(line.substr(0, line.size() - 6));
    }
    return out;
  }

  // One list for all probes, which keeps the order of calls across listeners.
  std::vector<std::string> journal;
};

TEST_F(TouchDispatcherTest, FixedBelowZeroThenFrontMostNodeThenFixedAboveZero) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* back = scene->addChild(Node::create());
  Node* front = scene->addChild(Node::create());
  // The order of -1 puts this child behind its own parent, so a press is offered to back first and
  // to underBack after it.
  Node* underBack = back->addChild(Node::create(), -1);
  Node* lifted = back->addChild(Node::create());
  lifted->setGlobalZOrder(1);  // drawn last of all, so offered first among nodes

  touches().listenWithPriority(probe("fixed+5"), 5);
  touches().listenInTreeOrder(probe("back"), back);
  touches().listenWithPriority(probe("fixed-1"), -1);
  touches().listenInTreeOrder(probe("front"), front);
  touches().listenWithPriority(probe("fixed-9"), -9);
  touches().listenInTreeOrder(probe("underBack"), underBack);
  touches().listenInTreeOrder(probe("lifted"), lifted);
  touches().listenWithPriority(probe("fixed+1"), 1);
  // Has the same priority as "fixed-1", so the order of registration decides and this one comes
  // second.
  touches().listenWithPriority(probe("fixed-1 later"), -1);
  // The extremes the screens use to come before or after everything.
  constexpr int kLowest = std::numeric_limits<int>::min();
  // The distance between the two extremes does not fit in an int. Priorities must therefore be
  // compared, not subtracted, or the order below would break.
  constexpr int kHighest = std::numeric_limits<int>::max();
  touches().listenWithPriority(probe("highest"), kHighest);
  touches().listenWithPriority(probe("lowest+1"), kLowest + 1);
  touches().listenWithPriority(probe("lowest"), kLowest);

  // Every probe claims and none swallows, so the press goes through the whole list. A tap also
  // releases, and began() drops those lines.
  touches().tap({10, 10});
  EXPECT_EQ(began(), (std::vector<std::string>{"lowest", "lowest+1", "fixed-9", "fixed-1",
                                               "fixed-1 later", "lifted", "front", "back",
                                               "underBack", "fixed+1", "fixed+5", "highest"}));
}

TEST_F(TouchDispatcherTest, SwallowingClaimStopsTheOfferAndOnlyClaimersFollowTheTouch) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* a = scene->addChild(Node::create());
  Node* b = scene->addChild(Node::create());
  // Siblings added later are in front, so the press is offered to c, then b, then a.
  Node* c = scene->addChild(Node::create());
  touches().listenInTreeOrder(probe("a"), a);
  touches().listenInTreeOrder(probe("b", true, true), b);
  // Declining does not stop the offer, but it shuts c out of the drag and the release that follow.
  touches().listenInTreeOrder(probe("c", false), c);

  touches().press(0, {1, 1});
  touches().drag(0, {2, 3});
  touches().release(0, {2, 3});
  // c declines, b claims and swallows: a is never asked.
  EXPECT_EQ(journal, (std::vector<std::string>{"c began", "b began", "b moved", "b ended"}));
}

TEST_F(TouchDispatcherTest, ListenersOfHiddenPausedStoppedOrDisabledNodesAreSkipped) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* shown = scene->addChild(Node::create());
  Node* hiddenParent = scene->addChild(Node::create());
  Node* inHidden = hiddenParent->addChild(Node::create());
  // Hiding works down the tree: inHidden is visible by its own flag but is skipped because of its
  // parent. Pausing, tested below, counts for the node itself only.
  hiddenParent->setVisible(false);
  Node* paused = scene->addChild(Node::create());
  paused->pause();
  Node* pausedParent = scene->addChild(Node::create());
  Node* underPaused = pausedParent->addChild(Node::create());  // only its parent is paused
  pausedParent->pause();
  auto offstage = Node::create();  // never entered
  Node* disabledNode = scene->addChild(Node::create());

  touches().listenInTreeOrder(probe("shown"), shown);
  touches().listenInTreeOrder(probe("inHidden"), inHidden);
  touches().listenInTreeOrder(probe("paused"), paused);
  touches().listenInTreeOrder(probe("underPaused"), underPaused);
  touches().listenInTreeOrder(probe("offstage"), offstage.get());
  auto disabled = probe("disabled");
  disabled->enabled = false;
  touches().listenInTreeOrder(disabled, disabledNode);

  touches().tap({0, 0});
  // Two of the six listeners are left. underPaused comes first because its parent was added after
  // shown and is therefore in front of it.
  EXPECT_EQ(began(), (std::vector<std::string>{"underPaused", "shown"}));
}

TEST_F(TouchDispatcherTest, BlockedInputDeliversNothingAndCancelsTouchesInProgress) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* node = scene->addChild(Node::create());
  touches().listenInTreeOrder(probe("n"), node);
  touches().press(0, {1, 1});
  touches().setInputBlocked(true);
  touches().drag(0, {2, 2});
  touches().release(0, {2, 2});
  touches().tap({3, 3});
  // The claimer gets exactly one cancel in place of the end, although a drag and a release still
  // come in. The tap made while input is blocked leaves no line either.
  EXPECT_EQ(journal, (std::vector<std::string>{"n began", "n cancelled"}));
  touches().setInputBlocked(false);
  touches().release(0, {2, 2});  // the cancelled touch stays over
  touches().tap({3, 3});
  // Two lines from the cancelled touch plus "n began" and "n ended" from the new tap. The late
  // release of touch 0 adds none.
  EXPECT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal.back(), "n ended");
}

TEST_F(TouchDispatcherTest, ListenerRemovedDuringDispatchIsNotCalledAgain) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* back = scene->addChild(Node::create());
  Node* front = scene->addChild(Node::create());
  touches().listenInTreeOrder(probe("back"), back);
  auto remover = probe("front");
  // Runs while the press is still being offered. front is asked first, so back loses its listener
  // and its place in the tree just before its turn would come.
  remover->onPress = [&](const engine::Touch&) {
    journal.push_back("front began");
    touches().removeListenersForNode(back);
    back->removeFromParent();
    return true;
  };
  const auto id = touches().listenInTreeOrder(remover, front);
  touches().press(0, {0, 0});
  // The front listener removes itself while it holds the touch.
  touches().removeListener(id);
  // The claimer is gone by now. Removing a listener that holds a touch sends it neither a cancel
  // nor an end, so the journal keeps its single line.
  touches().release(0, {0, 0});
  EXPECT_EQ(journal, std::vector<std::string>{"front began"});
  EXPECT_EQ(touches().find(id), nullptr);
}

TEST_F(TouchDispatcherTest, NodeDestroyedTakesItsListenersAlong) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* node = scene->addChild(Node::create());
  const auto id = touches().listenInTreeOrder(probe("n"), node);
  ASSERT_NE(touches().find(id), nullptr);
  node->removeFromParent();
  // The listener is looked up only after one step, so the test does not require it to vanish at
  // the very moment its node is removed.
  scenetest::steps(1);
  EXPECT_EQ(touches().find(id), nullptr);
  // Destroying the scene root itself leaves no dangling root behind.
  scene.reset();
  touches().tap({0, 0});
  EXPECT_TRUE(journal.empty());
}

TEST_F(TouchDispatcherTest, ClaimerThatBecomesHiddenGetsACancelInsteadOfAnEnd) {
  auto scene = scenetest::runningScene();
  touches().setSceneRoot(scene.get());
  Node* node = scene->addChild(Node::create());
  touches().listenInTreeOrder(probe("n"), node);
  touches().press(0, {0, 0});
  // The node is hidden after its claim, so having been visible at the press is not enough. The
  // next events bring one cancel, and neither the drag nor the release is delivered.
  node->setVisible(false);
  touches().drag(0, {1, 1});
  touches().release(0, {1, 1});
  EXPECT_EQ(journal, (std::vector<std::string>{"n began", "n cancelled"}));
}

TEST_F(TouchDispatcherTest, TouchCarriesStartPreviousAndCurrentLocations) {
  auto listener = std::make_shared<TouchListener>();
  // Holds copies, so each entry keeps the locations as they were at its own phase.
  std::vector<engine::Touch> seen;
  listener->onPress = [&](const engine::Touch& t) {
    seen.push_back(t);
    return true;
  };
  listener->onDrag = [&](const engine::Touch& t) { seen.push_back(t); };
  listener->onRelease = [&](const engine::Touch& t) { seen.push_back(t); };
  touches().listenWithPriority(listener, -1);
  touches().press(3, {10, 10});
  touches().drag(3, {15, 12});
  touches().release(3, {20, 20});
  ASSERT_EQ(seen.size(), 3u);
  // The delta runs from the previous location to the current one: (15, 12) minus (10, 10) is (5,
  // 2). At the release the previous location has moved on to the drag's, while the start stays at
  // the press.
  EXPECT_EQ(seen[1].delta(), (Point{5, 2}));
  EXPECT_EQ(seen[2].previousLocation, (Point{15, 12}));
  EXPECT_EQ(seen[2].startLocation, (Point{10, 10}));
  EXPECT_EQ(seen[2].id, 3);
}

TEST_F(TouchDispatcherTest, InvalidRegistrationsAreRefused) {
  Node node;
  EXPECT_EQ(touches().listenInTreeOrder(nullptr, &node), 0u);
  EXPECT_EQ(touches().listenInTreeOrder(probe("x"), nullptr), 0u);
  // Zero lies between the negative and the positive priorities, where the node listeners have
  // their turn, so no fixed listener may take it. A refused registration returns the id 0.
  EXPECT_EQ(touches().listenWithPriority(probe("x"), 0), 0u);
  EXPECT_TRUE(logContains("reserved"));
}

}  // namespace
