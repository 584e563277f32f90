/*
 * Scrolling here means moving the container node inside the view. Drags set its position directly,
 * setOffset and the wheel go through one shared path, and scrollTo hands the move to a tagged
 * action; these paths all end in didScroll, which runs the subclass hook before the observer. A
 * touch passes from onPress through onDrag to onRelease or onCancel, with touchId_ naming the one
 * finger being followed. The container and the listener are set up in the constructor and are used
 * without null checks afterwards.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Move.h"

namespace engine {

// Moves the container to an offset, telling the view after every frame.
class OffsetAnimation : public MoveTo {
 public:
  OffsetAnimation(ScrollView& view, Point to, double duration)
      : MoveTo(duration, to), view_(view.handle()) {}

  void update(double progress) override {
    if (!target_) return;
    MoveTo::update(progress);
    // The container has already moved, so a hook or observer that reads offset() gets this frame's
    // value.
    if (auto* view = static_cast<ScrollView*>(view_.get())) view->didScroll();
  }

 private:
  Node::Handle view_;  // the view owns the container, but may be replaced meanwhile
};

namespace {

std::unique_ptr<Node> orPlainNode(std::unique_ptr<Node> container) {
  return container ? std::move(container) : Node::create();
}

}  // namespace

ScrollView::ScrollView(Size viewSize, std::unique_ptr<Node> container) : viewSize_(viewSize) {
  setAnchorIgnored(true);
  // The container goes in before the size is set, so that setContentSize can pass the size on to
  // it. Content starts as large as the view, which at scale 1 leaves nothing to scroll.
  setContainer(std::move(container));
  setContentSize(viewSize);
  listener_ = listenForTouchesOn(this);
  listener_->onWheel = [this](Point at, float notches) { return onWheel(at, notches); };
}

void ScrollView::setContainer(std::unique_ptr<Node> container) {
  // Read before the swap: the new container takes over the content size of the old one.
  const Size size = getContentSize();
  if (container_) removeChild(container_);
  container = orPlainNode(std::move(container));
  container->setAnchorIgnored(true);
  container->setPosition(Point(0, 0));
  container->setContentSize(size);
  container_ = addChild(std::move(container));
}

void ScrollView::setContentSize(Size size) {
  Node::setContentSize(size);
  if (container_) container_->setContentSize(size);
}

Point ScrollView::offset() const {
  return container_->getPosition();
}

Point ScrollView::minContainerOffset() const {
  // The container's scale counts: a view 320 wide over content 640 wide gives -320 at scale 1, but
  // 0 at scale 0.5.
  const Size content = container_->getContentSize();
  return {viewSize_.width - content.width * container_->getScaleX(),
          viewSize_.height - content.height * container_->getScaleY()};
}

Point ScrollView::clampOffset(Point offset) const {
  const Point min = minContainerOffset();
  // Content smaller than the view rests against the left and the top.
  offset.x = min.x >= 0.0f ? 0.0f : std::clamp(offset.x, min.x, 0.0f);
  // With a view 400 high and content 300 high, min.y is 100, and an offset of 100 puts the
  // content's top at 400, the view's top. Taking this case apart also keeps std::clamp from being
  // called with a lower bound above the upper one.
  offset.y = min.y >= 0.0f ? min.y : std::clamp(offset.y, min.y, 0.0f);
  return offset;
}

void ScrollView::stopOffsetAnimation() {
  container_->stopAllActionsByTag(kOffsetAnimationTag);
}

bool ScrollView::isAnimatingOffset() const {
  return container_->getActionByTag(kOffsetAnimationTag) != nullptr;
}

void ScrollView::didScroll() {
  onScrolled();
  if (observer_) observer_->scrolled(this);
}

void ScrollView::setOffset(Point offset, bool animated) {
  if (animated) {
    scrollTo(offset, kAnimationDuration);
    return;
  }
  stopOffsetAnimation();
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  if (!bounceable_) offset = clampOffset(offset);
  container_->setPosition(offset);
  // Runs even when the offset is unchanged; TableView::reload relies on this to get its cells
  // filled.
  didScroll();
}

void ScrollView::scrollTo(Point offset, double seconds) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  // The target is clamped once, here; the frames of the animation are not clamped again.
  if (!bounceable_) offset = clampOffset(offset);
  stopOffsetAnimation();
  auto animation = std::make_unique<OffsetAnimation>(*this, offset, seconds);
  animation->setTag(kOffsetAnimationTag);
  container_->runAction(std::move(animation));
}

void ScrollView::setTouchEnabled(bool enabled) {
  listener_->enabled = enabled;
  if (!enabled) touchId_.reset();
}

Rect ScrollView::getViewRectInWorld() const {
  return transformedBounds(worldTransform(), Rect(0, 0, viewSize_.width, viewSize_.height));
}

bool ScrollView::isPointVisibleThroughAncestors(const Node* node, Point worldPoint) {
  // The walk starts at the parent, so a scroll view passed as `node` is not tested against its own
  // rectangle; onPress and onWheel do that separately. A null node counts as visible.
  for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
    const auto* view = dynamic_cast<const ScrollView*>(n);
    if (view && view->clips() && !view->getViewRectInWorld().contains(worldPoint)) {
      return false;
    }
  }
  return true;
}

void ScrollView::visit(DrawList& list, const VisitState& parent) {
  if (!clipping_) {
    Node::visit(list, parent);
    return;
  }
  // The clip is computed in design space from where this view is drawn.
  VisitState clipped = parent;
  const Transform world = parent.parentToWorld * localTransform();
  const Rect view = transformedBounds(world, Rect(0, 0, viewSize_.width, viewSize_.height));
  // Intersecting with the inherited clip keeps a nested view from drawing outside the views around
  // it.
  clipped.clip = parent.clip ? intersect(*parent.clip, view) : view;
  Node::visit(list, clipped);
}

bool ScrollView::onWheel(Point worldPoint, float notches) {
  if (touchId_ || !listener_->enabled || !isVisible() || direction_ == Direction::None) {
    return false;
  }
  if (!getViewRectInWorld().contains(worldPoint) ||
      !isPointVisibleThroughAncestors(this, worldPoint)) {
    return false;
  }
  const Point now = offset();
  Point next = now;
  const float distance = notches * kWheelStep;
  // Away from the user goes toward the start: the top of a vertical list (a
  // lower offset), the left of a horizontal one (a higher offset).
  if (direction_ == Direction::Horizontal) {
    next.x += distance;
  } else {
    // Vertical and Both land here. At y = -100 one positive notch gives -135, which moves the
    // content down and shows more of its top.
    next.y -= distance;
  }
  next = clampOffset(next);
  if (next == now) return false;
  stopOffsetAnimation();
  setOffset(next);
  return true;
}

bool ScrollView::onPress(const Touch& touch) {
  if (touchId_ || !listener_->enabled || !isVisible()) return false;
  if (!getViewRectInWorld().contains(touch.location) ||
      !isPointVisibleThroughAncestors(this, touch.location)) {
    return false;
  }
  stopOffsetAnimation();
  touchId_ = touch.id;
  // Cleared only at a new press, so dragged() still describes the last touch after its release.
  dragged_ = false;
  return true;
}

void ScrollView::onDrag(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  if (!dragged_) {
    const Point start = toLocal(touch.startLocation);
    if ((toLocal(touch.location) - start).length() <= kDragThreshold) return;
    // Set before the direction is looked at, so a sideways swipe on a vertical view counts as a
    // drag although nothing moves. It also stays set if the finger returns to its start.
    dragged_ = true;
  }
  // Measured from the previous location, not the start, so the content does not jump when the
  // threshold is crossed: a finger going 0, 4, 7 moves it by 3.
  Point delta = toLocal(touch.location) - toLocal(touch.previousLocation);
  if (direction_ == Direction::Horizontal || direction_ == Direction::None) delta.y = 0;
  if (direction_ == Direction::Vertical || direction_ == Direction::None) delta.x = 0;
  if (delta == Point()) return;
  const Point current = offset();
  Point target = clampOffset(current + delta);
  // Only the axes being dragged are pulled into the bounds.
  if (delta.x == 0) target.x = current.x;
  // An axis without movement keeps its offset, even one that setOffset placed outside the bounds.
  if (delta.y == 0) target.y = current.y;
  if (target == current) return;
  container_->setPosition(target);
  didScroll();
}

void ScrollView::onRelease(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
}

void ScrollView::onCancel(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
}

void ScrollView::onExit() {
  // A touch still held when the view leaves the scene would otherwise make onPress refuse new
  // touches after it returns.
  touchId_.reset();
  Node::onExit();
}

}  // namespace engine
