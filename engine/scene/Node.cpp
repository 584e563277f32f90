/*
 * Keeps a tree of nodes and runs what follows from it: placement, colour, enter and exit
 * notifications, timers, actions and drawing. A parent owns its children in a vector sorted by
 * z-order and then arrival, which drawing walks in order. Entering and leaving the tree flips
 * running_, and syncActivity() turns running_ and paused_ into a hold or release in the scheduler
 * and the action runner. User callbacks may change the tree in the middle of a walk, so the
 * notifications go through a snapshot of handles and test each child again. removeChild() puts off
 * destruction to the end of the main-loop step.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/ActionRunner.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainLoop.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Ties between equal local z-orders go to the earlier arrival; the counter
// is process-wide so that a node moved between parents stays comparable.
uint64_t nextOrderOfArrival() {
  static uint64_t next = 1;
  return next++;
}

// Treats 255 as 1 and rounds down: 200 × 128 = 25600, and / 255 gives 100, while a factor of 255
// leaves the other value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((static_cast<unsigned>(a) * b) / 255u);
}

Rgb multiply(Rgb a, Rgb b) {
  return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

// Hands a removed node to the end of the main-loop step for destruction. The
// holder is shared because std::function must be copyable.
void destroyAtEndOfStep(std::unique_ptr<Node> node) {
  auto holder = std::make_shared<std::unique_ptr<Node>>(std::move(node));
  MainLoop::getInstance().deferToEndOfStep([holder] { holder->reset(); });
}

}  // namespace

Node::Node() : self_(std::make_shared<Node*>(this)) {
  syncActivity();
}

Node::~Node() {
  *self_ = nullptr;
  // Nothing may fire on this node any more. Children are destroyed by the
  // member destructors afterwards and do the same for themselves.
  Scheduler::getInstance().unscheduleAllOf(this);
  ActionRunner::getInstance().stopAllActionsOf(this);
  TouchDispatcher::getInstance().removeListenersForNode(this);
  EventDispatcher::getInstance().removeListenersOf(this);
  // The children outlive this body, and a destructor of theirs must not climb to a parent that is
  // half destroyed.
  for (auto& child : children_)
    child->parent_ = nullptr;
}

// --- Tree ---------------------------------------------------------------------

Node* Node::addChild(std::unique_ptr<Node> child) {
  // Read before the call, because the order in which arguments are initialised is unspecified and
  // child could already have been moved from.
  const int z = child ? child->localZ_ : 0;
  return addChild(std::move(child), z);
}

Node* Node::addChild(std::unique_ptr<Node> child, int localZOrder) {
  if (!child) {
    logWarning("Node: null child ignored");
    return nullptr;
  }
  child->localZ_ = localZOrder;
  Node* added = child.get();
  insertChild(std::move(child));
  return added;
}

Node* Node::addChild(std::unique_ptr<Node> child, int localZOrder, int tag) {
  // Set before the node goes in, so enter callbacks can already find it by this tag.
  if (child) child->tag_ = tag;
  return addChild(std::move(child), localZOrder);
}

Node* Node::addChild(std::unique_ptr<Node> child, int localZOrder, const std::string& name) {
  if (child) child->name_ = name;
  return addChild(std::move(child), localZOrder);
}

void Node::insertSorted(std::vector<std::unique_ptr<Node>>& children, std::unique_ptr<Node> child) {
  // Finds the place after the last child that sorts no later than the new one: with z-orders -1,
  // 0, 0, 5, a newly arrived 0 goes in at index 3. The vector must already be sorted for this
  // binary search.
  auto position = std::upper_bound(
      children.begin(), children.end(), child,
      [](const std::unique_ptr<Node>& l, const std::unique_ptr<Node>& r) {
        return l->localZ_ != r->localZ_ ? l->localZ_ < r->localZ_ : l->arrival_ < r->arrival_;
      });
  children.insert(position, std::move(child));
}

void Node::insertChild(std::unique_ptr<Node> child) {
  child->parent_ = this;
  child->arrival_ = nextOrderOfArrival();
  Node* added = child.get();
  insertSorted(children_, std::move(child));
  // Under a parent that is not running the child waits: the parent's onEnter() will enter it.
  if (!running_) return;
  Handle alive = added->handle();
  added->onEnter();
  // The enter notification may have removed the child again.
  if (transitionFinished_ && alive && added->parent_ == this && added->running_) {
    added->onTransitionFinished();
  }
}

std::unique_ptr<Node> Node::takeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> taken = std::move(*it);
  children_.erase(it);
  // The child is out of the list but still has parent_ during onExit(), so exit callbacks can look
  // upwards. parent_ is cleared only afterwards.
  if (taken->running_) taken->onExit();
  taken->parent_ = nullptr;
  return taken;
}

void Node::removeChild(Node* child, bool cleanupChild) {
  if (!child || child->parent_ != this) return;
  std::unique_ptr<Node> taken = takeChild(child);
  // An exit callback may remove the same node again; parent_ still matches then, but takeChild()
  // no longer finds it and returns null.
  if (!taken) return;
  if (cleanupChild) taken->cleanup();
  destroyAtEndOfStep(std::move(taken));
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
  removeChild(getChildByTag(tag), cleanupChild);
}

void Node::removeChildByName(std::string_view name, bool cleanupChild) {
  removeChild(getChildByName(name), cleanupChild);
}

void Node::removeAllChildren(bool cleanupChild) {
  // Exit notifications may change the list; remove one at a time from the
  // back until it is empty.
  while (!children_.empty())
    removeChild(children_.back().get(), cleanupChild);
}

void Node::removeFromParent(bool cleanupSelf) {
  if (parent_) parent_->removeChild(this, cleanupSelf);
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
  if (!child || child->parent_ != this) return nullptr;
  // No cleanup is done, so the detached node keeps its timers and actions on hold, and they go on
  // when it enters a tree again, unless it is paused.
  return takeChild(child);
}

Node* Node::getChildByTag(int tag) const {
  // Drawing order decides between equal tags: the child drawn first is returned. Grandchildren are
  // not searched.
  for (const auto& child : children_) {
    if (child->tag_ == tag) return child.get();
  }
  return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
  }
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* root = this;
  while (root->parent_)
    root = root->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Geometry -------------------------------------------------------------------

void Node::setPosition(Point position) {
  position_ = position;
}

void Node::setAnchorPoint(Point anchor) {
  anchor_ = anchor;
}

Point Node::anchorInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setAnchorIgnored(bool ignore) {
  ignoreAnchor_ = ignore;
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
}

void Node::setScaleX(float scale) {
  scaleX_ = scale;
}

void Node::setScaleY(float scale) {
  scaleY_ = scale;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
}

Transform Node::localTransform() const {
  // T(position) · R(clockwise) · S · T(-anchor): scale and rotation act about
  // the anchor point, which lands on the position. A node that ignores the
  // anchor for its position has its lower left corner there instead.
  const Point anchor = anchorInPoints();
  const double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
  const float cosine = static_cast<float>(std::cos(radians));
  const float sine = static_cast<float>(std::sin(radians));
  Transform t;
  // The y axis points up, so a clockwise turn needs the minus in b: at 90 degrees and scale 1 the
  // x axis maps to (0, -1), straight down.
  t.a = cosine * scaleX_;
  t.b = -sine * scaleX_;
  t.c = sine * scaleY_;
  t.d = cosine * scaleY_;
  Point origin = position_;
  // The anchor stays the pivot even when ignored. With position (10, 20), the anchor at (50, 25)
  // points and no rotation, origin is (60, 45): scale 1 gives tx, ty = (10, 20), and scale 2 gives
  // (-40, -5).
  if (ignoreAnchor_) origin += anchor;
  t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

Transform Node::worldTransform() const {
  Transform world = localTransform();
  // Each ancestor multiplies from the left, so a point goes through the node's own transform first
  // and the root's last.
  for (const Node* p = parent_; p; p = p->parent_)
    world = p->localTransform() * world;
  return world;
}

Point Node::toLocal(Point worldPoint) const {
  return worldTransform().inverse().apply(worldPoint);
}

Point Node::toWorld(Point nodePoint) const {
  return worldTransform().apply(nodePoint);
}

Rect Node::bounds() const {
  return transformedBounds(localTransform(), Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- Order and look -----------------------------------------------------------------

void Node::setLocalZOrder(int z) {
  if (!parent_) {
    localZ_ = z;
    return;
  }
  // Re-sorting in the parent: the node goes last among its new equals, and
  // stays in the tree (no exit or enter).
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
  // Happens during onExit() from takeChild(): parent_ is still set, but the node has left the
  // list.
  if (it == siblings.end()) {
    localZ_ = z;
    return;
  }
  // Taken out before its keys change, since insertSorted() relies on the rest being in order.
  // Asking for the same z-order again still makes the node the last of its equals.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  localZ_ = z;
  arrival_ = nextOrderOfArrival();
  insertSorted(siblings, std::move(self));
}

uint8_t Node::shownOpacity() const {
  // The climb stops at the first parent that does not cascade. shownOpacityFor() applies the same
  // rule to the state handed down by visit(), without climbing.
  if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
  return multiply(opacity_, parent_->shownOpacity());
}

Rgb Node::shownColor() const {
  if (!parent_ || !parent_->cascadeColor_) return color_;
  return multiply(color_, parent_->shownColor());
}

uint8_t Node::shownOpacityFor(const VisitState& parent) const {
  return parent.cascadeOpacity ? multiply(opacity_, parent.parentOpacity) : opacity_;
}

Rgb Node::shownColorFor(const VisitState& parent) const {
  return parent.cascadeColor ? multiply(color_, parent.parentColor) : color_;
}

VisitState Node::childState(const VisitState& parent, const Transform& world) const {
  VisitState state;
  state.parentToWorld = world;
  state.parentOpacity = shownOpacityFor(parent);
  state.parentColor = shownColorFor(parent);
  state.cascadeOpacity = cascadeOpacity_;
  state.cascadeColor = cascadeColor_;
  state.clip = parent.clip;
  return state;
}

DrawCommand Node::drawCommand(DrawCommand::Kind kind, const Transform& world,
                              const VisitState& parent) const {
  const Rgb color = shownColorFor(parent);
  DrawCommand command;
  command.kind = kind;
  command.globalZ = globalZ_;
  command.transform = world;
  command.size = contentSize_;
  command.color = {color.r, color.g, color.b, shownOpacityFor(parent)};
  command.clip = parent.clip;
  return command;
}

// --- Lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the callback, so a child the callback adds is entered at once by insertChild(). The
  // running_ test in the loop below then keeps it from entering twice.
  running_ = true;
  transitionFinished_ = false;
  syncActivity();
  Handle self = handle();
  if (onEnterCallback_) onEnterCallback_();
  // The callback may have removed this node (it has then exited again) or
  // destroyed it outright; children are visited on a snapshot because any
  // callback may change the tree.
  if (!self || !running_) return;
  for (const Handle& ref : childHandles()) {
    Node* child = ref.get();
    if (child && child->parent_ == this && running_ && !child->running_) child->onEnter();
  }
}

void Node::onExit() {
  // Children exit first, while this node still counts as running; onEnter() goes the other way
  // round.
  for (const Handle& ref : childHandles()) {
    Node* child = ref.get();
    if (child && child->parent_ == this && child->running_) child->onExit();
  }
  Handle self = handle();
  if (onExitCallback_) onExitCallback_();
  if (!self) return;
  running_ = false;
  transitionFinished_ = false;
  syncActivity();
}

void Node::onTransitionFinished() {
  // Set before the snapshot: a child added to this node during the walk is told by insertChild()
  // and is not in the snapshot, so it is not told twice.
  transitionFinished_ = true;
  for (const Handle& ref : childHandles()) {
    Node* child = ref.get();
    if (child && child->parent_ == this && child->running_) child->onTransitionFinished();
  }
}

std::vector<Node::Handle> Node::childHandles() const {
  std::vector<Handle> refs;
  refs.reserve(children_.size());
  for (const auto& child : children_)
    refs.push_back(child->handle());
  return refs;
}

void Node::cleanup() {
  ActionRunner::getInstance().stopAllActionsOf(this);
  Scheduler::getInstance().unscheduleAllOf(this);
  // Both calls forget the held state; a node out of the tree stays held.
  syncActivity();
  for (const auto& child : children_)
    child->cleanup();
}

void Node::syncActivity() {
  // The scheduler and the action runner hold a node's work while it is not
  // running or paused, so work started early waits for onEnter.
  if (running_ && !paused_) {
    Scheduler::getInstance().resumeTarget(this);
    ActionRunner::getInstance().resumeTarget(this);
  } else {
    Scheduler::getInstance().pauseTarget(this);
    ActionRunner::getInstance().pauseTarget(this);
  }
}

// --- Timers ------------------------------------------------------------------------------

void Node::schedule(TimerCallback callback, double interval, const std::string& key) {
  schedule(std::move(callback), interval, kRepeatAlways, 0.0, key);
}

void Node::schedule(TimerCallback callback, double interval, unsigned repeat, double delay,
                    const std::string& key) {
  Scheduler::getInstance().schedule(std::move(callback), this, interval, repeat, delay, false, key);
}

void Node::scheduleOnce(TimerCallback callback, double delay, const std::string& key) {
  Scheduler::getInstance().scheduleOnce(std::move(callback), this, delay, key);
}

void Node::unschedule(const std::string& key) {
  Scheduler::getInstance().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return Scheduler::getInstance().isScheduled(key, this);
}

void Node::unscheduleAll() {
  Scheduler::getInstance().unscheduleAllOf(this);
  // unscheduleAllOf() also forgets the hold, so without this a timer added next to a node outside
  // the tree would not wait for onEnter().
  syncActivity();
}

void Node::scheduleUpdate() {
  // The lambda holds a raw pointer to the node, so it has to be gone from the scheduler before the
  // node is; the destructor's unscheduleAllOf() is there for that.
  Scheduler::getInstance().scheduleUpdate(this, 0,
                                          [this](double dt) { update(static_cast<float>(dt)); });
}

void Node::unscheduleUpdate() {
  Scheduler::getInstance().unscheduleUpdate(this);
}

// --- Actions --------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
  return ActionRunner::getInstance().runAction(this, std::move(action));
}

void Node::stopAction(const Action* action) {
  ActionRunner::getInstance().stopAction(action);
}

void Node::stopActionByTag(int tag) {
  ActionRunner::getInstance().stopActionByTag(this, tag);
}

void Node::stopAllActionsByTag(int tag) {
  ActionRunner::getInstance().stopAllActionsByTag(this, tag);
}

void Node::stopAllActions() {
  ActionRunner::getInstance().stopAllActionsOf(this);
  // Puts the hold back after the runner forgot it, as in unscheduleAll().
  syncActivity();
}

Action* Node::getActionByTag(int tag) const {
  return ActionRunner::getInstance().getActionByTag(this, tag);
}

size_t Node::runningActionCount() const {
  return ActionRunner::getInstance().runningActionCount(this);
}

void Node::pause() {
  // Kept apart from running_: a paused node that leaves and enters the tree stays on hold until
  // resume(), and resume() outside the tree starts nothing yet. The children are not paused with
  // it.
  paused_ = true;
  syncActivity();
}

void Node::resume() {
  paused_ = false;
  syncActivity();
}

// --- Drawing --------------------------------------------------------------------------------

void Node::visit(DrawList& list, const VisitState& parent) {
  if (!visible_) return;
  const Transform world = parent.parentToWorld * localTransform();
  const VisitState state = childState(parent, world);
  size_t i = 0;
  // children_ is sorted, so this loop stops at the first child from 0 up and the next one carries
  // on there: for -2, -1, 0, 3 two children are drawn behind the node and two in front.
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
    children_[i]->visit(list, state);
  // Gets the parent's state, because drawCommand() applies the node's own opacity itself. Passing
  // state would apply it twice when the node cascades, turning 128 into 64.
  draw(list, world, parent);
  for (; i < children_.size(); ++i)
    children_[i]->visit(list, state);
}

void Node::draw(DrawList& list, const Transform& world, const VisitState& state) {
  (void)list, (void)world, (void)state;
}

}  // namespace engine
