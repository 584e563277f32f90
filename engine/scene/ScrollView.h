// A window onto a larger content node that can be scrolled.
//
// The view shows the part of its container (a child node holding the
// content) that falls inside the view rectangle: (0, 0) to the view size, in
// the view's space. The view is placed by its lower left corner (the anchor
// is ignored for its position). The content offset is the container's
// position in the view: (0, 0) puts the content's lower left corner on the
// view's; moving the content left or down gives negative offsets.
//
// Sizes. setContentSize sets the size of the content (the container's, and
// also what getContentSize reports); the view size is separate.
//
// Bounds. The offsets that keep the view covered by content run from
// minContainerOffset() (view size − content size) to maxContainerOffset()
// (0, 0). Along an axis where the content is smaller than the view, the
// content rests against the view's top (y) or left (x) edge. Dragging always
// stays within the bounds; programmatic offsets are taken as given unless the
// view is not bounceable, when they are clamped too.
//
// Animation. An animated offset change moves the container over
// kAnimationDuration seconds (or a given duration) on the main loop's clock;
// a new offset change or a drag stops a running animation where it is.
//
// Touch. While touch is enabled, a touch that begins inside the visible view
// rectangle is claimed and swallowed; once it has moved more than
// kDragThreshold points the content follows the finger along the scrolling
// direction. No inertia. Every change of the offset (drag, animation frame,
// programmatic) tells the delegate through scrollViewDidScroll.
//
// Clipping (on by default) limits drawing of the content to the view
// rectangle, and touches of menus and buttons inside the view to its visible
// part. The delegate is not owned; it must outlive the view or be cleared.
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "engine/event/TouchHandler.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
  // Zooming is not offered; kept so a delegate can state both.
  virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Node, protected TouchHandler {
 public:
  enum class Direction { None, Horizontal, Vertical, Both };

  static constexpr double kAnimationDuration = 0.15;
  static constexpr float kDragThreshold = 5.0f;
  // The tag of the offset animation on the container.
  static constexpr int kOffsetAnimationTag = 0x5C0110;

  // A null container gets a plain node.
  static std::unique_ptr<ScrollView> create(Size viewSize,
                                            std::unique_ptr<Node> container = nullptr) {
    return std::make_unique<ScrollView>(viewSize, std::move(container));
  }
  ScrollView(Size viewSize, std::unique_ptr<Node> container);

  void setViewSize(Size size) { viewSize_ = size; }
  Size getViewSize() const { return viewSize_; }
  void setContentSize(Size size) override;

  // Replaces the content node (null gets a plain node); the offset is reset.
  void setContainer(std::unique_ptr<Node> container);
  Node* getContainer() const { return container_; }

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }

  void setContentOffset(Vec2 offset, bool animated = false);
  void setContentOffsetInDuration(Vec2 offset, double seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const { return {0.0f, 0.0f}; }
  // The offset moved into the bounds (see above).
  Vec2 clampOffset(Vec2 offset) const;
  bool isAnimatingOffset() const;

  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return listener_->enabled; }
  void setClippingToBounds(bool clipping) { clipping_ = clipping; }
  bool isClippingToBounds() const { return clipping_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // A touch is held and has moved beyond the threshold.
  bool isDragging() const { return touchId_.has_value() && touchMoved_; }
  // The visible view rectangle in design space.
  Rect getViewRectInWorld() const;

  // Whether a design-space point lies inside every clipping scroll view that
  // encloses `node`: touches on hidden parts of the content do not count.
  static bool isPointVisibleThroughAncestors(const Node* node, Vec2 worldPoint);

  void visit(DrawList& list, const VisitState& parent) override;
  void onExit() override;

 protected:
  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;
  // Runs after every offset change, before the delegate hears of it.
  virtual void onScrolled() {}
  // Whether the touch in progress moved beyond the threshold.
  bool touchMoved() const { return touchMoved_; }

 private:
  friend class OffsetAnimation;
  void stopOffsetAnimation();
  // Runs the hooks of an offset change.
  void didScroll();

  Size viewSize_;
  Node* container_ = nullptr;
  Direction direction_ = Direction::Both;
  ScrollViewDelegate* delegate_ = nullptr;
  std::shared_ptr<TouchListener> listener_;
  std::optional<int> touchId_;
  bool touchMoved_ = false;
  bool bounceable_ = true;
  bool clipping_ = true;
};

}  // namespace engine
