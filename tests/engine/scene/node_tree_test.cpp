/*
 * These tests pin down the life of nodes in a tree: entering and leaving, ownership, child order,
 * lookup, and the timers, actions and listeners tied to a node. A removed node leaves the tree at
 * once but is destroyed at the end of a main loop step, which lets it be removed from inside its
 * own callbacks. Detaching instead hands the node to the caller, with its work on hold until it is
 * added again. The steps are driven by hand, and journal nodes write down the order of events.
 */
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "TestEnvironment.h"
#include "engine/action/ActionRunner.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Scheduler.h"
#include "engine/scene/Node.h"

namespace {

using engine::Node;
using scenetest::CallOnce;
using scenetest::JournalNode;
using scenetest::runningScene;
using scenetest::steps;

class NodeTreeTest : public GameTest {};

TEST_F(NodeTreeTest, NodeRemovedInItsOwnTimerLivesUntilTheEndOfTheStep) {
  std::vector<std::string> journal;
  auto scene = runningScene();
  auto* node = scene->addChild(std::make_unique<JournalNode>("a", journal));
  // A handle does not keep the node alive; it tests false once the node is destroyed, which makes
  // it fit to ask about a node whose raw pointer may be stale.
  Node::Handle ref = node->handle();
  int firings = 0;
  // An interval of 0.0 fires on every step, so a timer that outlived the removal would show up in
  // the count.
  node->schedule(
      [&](double) {
        ++firings;
        node->removeFromParent();
        // Still a whole node while its callback runs.
        journal.push_back("after remove " + node->getName());
        EXPECT_FALSE(node->isRunning());
        EXPECT_TRUE(ref);
      },
      0.0, "tick");
  steps(1);
  // "exit a" comes from within the removal itself, before the callback goes on, while "~a" waits
  // for the end of the step.
  EXPECT_EQ(journal, (std::vector<std::string>{"enter a", "exit a", "after remove a", "~a"}));
  EXPECT_FALSE(ref);
  // Further steps show that the timer went with the node.
  steps(5);
  EXPECT_EQ(firings, 1);
}

TEST_F(NodeTreeTest, NodeRemovedInItsOwnActionIsDestroyedAfterTheStep) {
  auto scene = runningScene();
  Node* node = scene->addChild(Node::create());
  Node::Handle ref = node->handle();
  bool aliveInside = false;
  node->runAction(std::make_unique<CallOnce>([&] {
    // The action being stepped belongs to the node it removes, so destroying the node here would
    // destroy the running function too.
    node->removeFromParent();
    aliveInside = static_cast<bool>(ref);
  }));
  steps(1);
  EXPECT_TRUE(aliveInside);
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(NodeTreeTest, RemovedNodesNeverFireTimersOrActions) {
  // With and without cleanup: a node out of the tree is held, then destroyed.
  for (bool cleanup : {true, false}) {
    SCOPED_TRACE(cleanup ? "cleanup" : "no cleanup");
    auto scene = runningScene();
    Node* node = scene->addChild(Node::create());
    int timer = 0, action = 0;
    node->schedule([&](double) { ++timer; }, 0.0, "t");
    node->runAction(std::make_unique<CallOnce>([&] { ++action; }));
    // Nobody takes over the node here, so even without cleanup its work must not fire before the
    // node is destroyed.
    node->removeFromParent(cleanup);
    steps(3);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(action, 0);
    EXPECT_EQ(engine::ActionRunner::getInstance().runningActionCount(node), 0u);
  }
}

TEST_F(NodeTreeTest, HandleGoesNullOnlyAtTheEndOfTheStepWhenRemovedOutsideOne) {
  auto scene = runningScene();
  Node* node = scene->addChild(Node::create());
  Node::Handle ref = node->handle();
  // The parent link is cleared at once, while the object itself stays valid until the next step
  // ends.
  node->removeFromParent();
  EXPECT_TRUE(ref);
  EXPECT_EQ(node->getParent(), nullptr);
  steps(1);
  EXPECT_FALSE(ref);
}

TEST_F(NodeTreeTest, WorkStartedBeforeEnterWaitsForIt) {
  auto scene = engine::Scene::create();
  Node* node = scene->addChild(Node::create());
  int timer = 0, action = 0;
  node->schedule([&](double) { ++timer; }, 0.0, "t");
  node->runAction(std::make_unique<CallOnce>([&] { ++action; }));
  // The scene has not entered, so its nodes are not running; the timer and action are kept, not
  // dropped.
  steps(2);
  EXPECT_EQ(timer + action, 0);
  scene->onEnter();
  steps(1);
  // One step after entering gives one firing: the two steps spent waiting are not made up for.
  EXPECT_EQ(timer, 1);
  EXPECT_EQ(action, 1);
}

TEST_F(NodeTreeTest, PauseHoldsOnlyTheNodesOwnWork) {
  auto scene = runningScene();
  Node* parent = scene->addChild(Node::create());
  Node* child = parent->addChild(Node::create());
  int parentTicks = 0, childTicks = 0;
  parent->schedule([&](double) { ++parentTicks; }, 0.0, "t");
  child->schedule([&](double) { ++childTicks; }, 0.0, "t");
  // Pausing does not reach down the tree, so the child keeps ticking on both steps.
  parent->pause();
  steps(2);
  EXPECT_EQ(parentTicks, 0);
  EXPECT_EQ(childTicks, 2);
  parent->resume();
  steps(1);
  // The count is 1 and not 3, since paused steps are lost.
  EXPECT_EQ(parentTicks, 1);
  // Leaving and re-entering the tree keeps the pause.
  parent->pause();
  // The detached node is owned by the returned pointer. Entering the tree again must not act as a
  // resume, so the count stays at 1.
  auto detached = scene->detachChild(parent);
  scene->addChild(std::move(detached));
  steps(1);
  EXPECT_EQ(parentTicks, 1);
}

TEST_F(NodeTreeTest, DetachedNodeKeepsItsActionsAndResumesThemWhenReadded) {
  auto scene = runningScene();
  Node* a = scene->addChild(Node::create());
  Node* b = scene->addChild(Node::create());
  int ticks = 0;
  a->schedule([&](double) { ++ticks; }, 0.0, "t");
  // Ownership moves to the local pointer. The raw pointer stays good because the node itself is
  // neither copied nor destroyed on its way to the new parent.
  auto moving = scene->detachChild(a);
  ASSERT_EQ(moving.get(), a);
  steps(1);
  EXPECT_EQ(ticks, 0);
  // The new parent is running, so the node starts running on arrival and its old timer ticks again
  // without being scheduled anew.
  b->addChild(std::move(moving));
  steps(1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(a->getParent(), b);
  // The node is now a grandchild of the scene, and detaching looks at direct children alone.
  EXPECT_EQ(scene->detachChild(a), nullptr);  // not a direct child
}

TEST_F(NodeTreeTest, EnterIsParentFirstAndExitIsChildrenFirst) {
  std::vector<std::string> journal;
  auto scene = engine::Scene::create();
  auto* parent = scene->addChild(std::make_unique<JournalNode>("parent", journal));
  parent->addChild(std::make_unique<JournalNode>("first", journal));
  parent->addChild(std::make_unique<JournalNode>("second", journal));
  scene->onEnter();
  EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter first", "enter second"}));
  journal.clear();
  // The parent is journalled last because it writes its line after the base class has taken its
  // children out.
  scene->onExit();
  EXPECT_EQ(journal, (std::vector<std::string>{"exit first", "exit second", "exit parent"}));
  EXPECT_FALSE(parent->isRunning());
  // A child added to a running node enters at once; to a stopped one, not.
  journal.clear();
  parent->addChild(std::make_unique<JournalNode>("late", journal));
  EXPECT_TRUE(journal.empty());
  // Entering again brings in "late" with the rest of the tree; clearing the journal afterwards
  // leaves just the entry of "live" to check.
  scene->onEnter();
  journal.clear();
  parent->addChild(std::make_unique<JournalNode>("live", journal));
  EXPECT_EQ(journal, std::vector<std::string>{"enter live"});
}

TEST_F(NodeTreeTest, NodeJoiningAfterTheTransitionHearsItsEndOnce) {
  // A screen opened on a scene that is already shown is told at once that
  // the transition is over; one added while the scene still waits for it is
  // told when it ends, like the rest of the tree, and only then.
  std::vector<std::string> journal;
  // The helper calls onEnter but not onTransitionFinished, so this scene is running and still
  // waiting for its transition to end.
  auto scene = runningScene();
  scene->addChild(std::make_unique<JournalNode>("during", journal));
  EXPECT_EQ(journal, std::vector<std::string>{"enter during"});
  journal.clear();
  scene->onTransitionFinished();
  EXPECT_EQ(journal, std::vector<std::string>{"finished during"});
  journal.clear();
  auto node = std::make_unique<JournalNode>("later", journal);
  // The callback adds a child in the middle of the node's own entering. The lookup by name keeps a
  // second "inner" from being added when the node enters again further down.
  node->setOnEnterCallback([&journal, parent = node.get()] {
    if (!parent->getChildByName("inner"))
      parent->addChild(std::make_unique<JournalNode>("inner", journal));
  });
  auto* later = scene->addChild(std::move(node));
  // The node and the child added by its callback have both entered before either hears that the
  // transition is over, and the parent hears it first.
  EXPECT_EQ(journal, (std::vector<std::string>{"enter later", "enter inner", "finished later",
                                               "finished inner"}));
  // Off the screen and back: the scene waits for a transition again.
  journal.clear();
  // Detaching from a running scene makes the subtree exit at once, inner before later, ahead of
  // the scene's own exit.
  auto moved = scene->detachChild(later);
  scene->onExit();
  scene->onEnter();
  // Leaving must have reset the finished state of both scene and node; otherwise "finished later"
  // would appear here, before the new transition ends.
  scene->addChild(std::move(moved));
  EXPECT_EQ(journal, (std::vector<std::string>{"exit inner", "exit later", "exit during",
                                               "enter during", "enter later", "enter inner"}));
  journal.clear();
  scene->onTransitionFinished();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"finished during", "finished later", "finished inner"}));
}

TEST_F(NodeTreeTest, ChildRemovingASiblingDuringEnterIsSafe) {
  std::vector<std::string> journal;
  auto scene = engine::Scene::create();
  auto* first = scene->addChild(std::make_unique<JournalNode>("first", journal));
  auto* second = scene->addChild(std::make_unique<JournalNode>("second", journal));
  // The removal happens while the scene is walking its children to enter them, so that walk has to
  // cope with the list changing under it.
  first->setOnEnterCallback([&] { scene->removeChild(second); });
  scene->onEnter();
  steps(1);
  // The second node was gone before its turn, so it neither enters nor exits and is just destroyed
  // at the end of the step.
  EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "~second"}));
}

TEST_F(NodeTreeTest, ChildrenAreOrderedByLocalZThenArrival) {
  auto scene = engine::Scene::create();
  auto add = [&](const char* name, int z) {
    auto node = Node::create();
    node->setName(name);
    return scene->addChild(std::move(node), z);
  };
  add("a", 0);
  add("b", -1);
  Node* c = add("c", 0);
  add("d", 2);
  auto names = [&] {
    std::string out;
    for (const auto& child : scene->getChildren())
      out += child->getName();
    return out;
  };
  // Z decides first, so b at -1 leads and d at 2 ends; a and c share 0 and keep the order they
  // were added in.
  EXPECT_EQ(names(), "bacd");
  c->setLocalZOrder(-1);  // goes after the other -1
  EXPECT_EQ(names(), "bcad");
  // A node whose Z changes joins the end of its new group: a comes after d, though it was added to
  // the scene earlier.
  scene->getChildByName("a")->setLocalZOrder(2);
  EXPECT_EQ(names(), "bcda");
}

TEST_F(NodeTreeTest, LookupAndRemovalByTagAndName) {
  auto scene = engine::Scene::create();
  // The third argument is a tag when it is an integer and a name when it is a string.
  Node* tagged = scene->addChild(Node::create(), 0, 7);
  Node* named = scene->addChild(Node::create(), 0, std::string("menu"));
  scene->addChild(Node::create(), 0, 7);  // a second 7: lookups find the first
  EXPECT_EQ(scene->getChildByTag(7), tagged);
  EXPECT_EQ(scene->getChildByName("menu"), named);
  EXPECT_EQ(scene->getChildByTag(8), nullptr);
  EXPECT_EQ(scene->getChildByName("none"), nullptr);
  // The typed lookup checks the real type of the child found and gives null when it does not
  // match.
  EXPECT_EQ(scene->getChildByName<engine::Scene>("menu"), nullptr);  // wrong type
  EXPECT_EQ(tagged->getScene(), scene.get());

  scene->removeChildByTag(7);
  // One call removes one child: the first 7 goes and the second takes its place in lookups. It is
  // also the one child left at the end.
  EXPECT_NE(scene->getChildByTag(7), tagged);
  EXPECT_NE(scene->getChildByTag(7), nullptr);
  scene->removeChildByName("menu");
  EXPECT_EQ(scene->getChildByName("menu"), nullptr);
  scene->removeChildByTag(99);  // absent: nothing happens
  EXPECT_EQ(scene->childCount(), 1u);
}

TEST_F(NodeTreeTest, NullChildAndForeignRemovalAreHarmless) {
  auto scene = engine::Scene::create();
  // A null child is refused with a log line and a null result, so a caller that uses the returned
  // pointer must check it.
  EXPECT_EQ(scene->addChild(std::unique_ptr<Node>()), nullptr);
  EXPECT_TRUE(logContains("null child"));
  auto other = Node::create();
  Node* stranger = other->addChild(Node::create());
  // The scene is not this node's parent, so the call must leave it where it is, under the other
  // one.
  scene->removeChild(stranger);
  scene->removeChild(nullptr);
  EXPECT_EQ(stranger->getParent(), other.get());
}

TEST_F(NodeTreeTest, DestroyingAParentTakesTheChildrensWorkWithIt) {
  auto scene = runningScene();
  Node* parent = scene->addChild(Node::create());
  Node* child = parent->addChild(Node::create());
  Node::Handle childRef = child->handle();
  int ticks = 0;
  child->schedule([&](double) { ++ticks; }, 0.0, "t");
  child->runAction(std::make_unique<CallOnce>([&] { ++ticks; }));
  // Just the parent is a direct child of the scene; the child goes because its parent owns it, and
  // its timer and action must go as well.
  scene->removeAllChildren();
  steps(2);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(engine::Scheduler::getInstance().isScheduled("t", child));
}

// Listens to "E" for its whole life with itself as the owner. The mix-in
// base comes first, so the object does not start where its Node part does.
struct Mixin {
  virtual ~Mixin() = default;
  int padding = 0;
};
// Since Mixin is the first base, the Node part lies at an offset inside the object. The owner
// given to the dispatcher must match the one used for clean-up when the node is destroyed,
// whichever of the two addresses the caller starts from.
struct ListeningNode : Mixin, Node {
  explicit ListeningNode(int& heard) {
    engine::EventDispatcher::getInstance().listen(
        "E", [&heard](const engine::Value*) { ++heard; }, this);
  }
};

TEST_F(NodeTreeTest, ListenersOwnedByANodeDieWithIt) {
  auto& events = engine::EventDispatcher::getInstance();
  for (bool inTree : {true, false}) {
    SCOPED_TRACE(inTree ? "removed from a running tree" : "destroyed by its owner");
    // The ownerless listener of the first round is still registered and refers to counters that no
    // longer exist, so it has to be removed before the event is sent again.
    events.removeListenersFor("E");
    int heard = 0, ownerless = 0;
    events.listen("E", [&](const engine::Value*) { ++ownerless; });
    auto scene = runningScene();
    auto parent = Node::create();
    Node* plain = parent->addChild(Node::create());
    events.listen(
        "E", [&](const engine::Value*) { ++heard; }, plain);
    parent->addChild(std::make_unique<ListeningNode>(heard));
    if (inTree) {
      scene->addChild(std::move(parent));
      scene->removeAllChildren();
      // Removal alone does not destroy the nodes; the end of this step does, and their listeners
      // go then.
      steps(1);
    } else {
      // This subtree never entered a scene, so dropping its listeners cannot depend on the exit
      // path.
      parent.reset();
    }
    events.send("E");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ownerless, 1);
    // What remains is the listener without an owner, which no node's end may take away.
    EXPECT_EQ(events.listenerCount("E"), 1u);
  }
}

TEST_F(NodeTreeTest, UpdateRunsEveryStepWhileRunning) {
  struct Counter : Node {
    int calls = 0;
    float last = 0;
    void update(float dt) override { ++calls, last = dt; }
  };
  auto scene = runningScene();
  auto* counter = scene->addChild(std::make_unique<Counter>());
  // Overriding update is not enough; a node gets its per-step calls by asking for them here, and
  // stops them with unscheduleUpdate.
  counter->scheduleUpdate();
  steps(3);
  EXPECT_EQ(counter->calls, 3);
  EXPECT_FLOAT_EQ(counter->last, static_cast<float>(scenetest::kFrame));
  counter->unscheduleUpdate();
  steps(1);
  EXPECT_EQ(counter->calls, 3);
}

}  // namespace

namespace {

// A node of its own type, so the typed forms of addChild are the ones called.
class TaggedNode : public engine::Node {};

// The calls that leave out the tag or Z must not overwrite values set on the node earlier with
// defaults.
TEST_F(NodeTreeTest, TypedAddKeepsATagAndZOrderSetBefore) {
  auto scene = runningScene();
  auto child = std::make_unique<TaggedNode>();
  child->setTag(512);
  child->setLocalZOrder(10);
  TaggedNode* added = scene->addChild(std::move(child));
  EXPECT_EQ(added->getTag(), 512);
  EXPECT_EQ(added->getLocalZOrder(), 10);
  EXPECT_EQ(scene->getChildByTag(512), added);

  auto second = std::make_unique<TaggedNode>();
  second->setTag(7);
  // The Z order passed in is applied while the tag, which is not mentioned, stays 7.
  TaggedNode* withZ = scene->addChild(std::move(second), 3);
  EXPECT_EQ(withZ->getTag(), 7);
  EXPECT_EQ(withZ->getLocalZOrder(), 3);
}

}  // namespace
