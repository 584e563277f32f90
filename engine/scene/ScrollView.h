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
// direction. No inertia. A mouse-wheel turn over the visible view rectangle
// scrolls by kWheelStep points a notch, within the bounds, along the scrolling
// direction (a horizontal view takes the wheel for left and right); a view
// that cannot move further that way leaves the turn to the views behind it.
// Every change of the offset (drag, wheel, animation frame, programmatic)
// tells the observer through scrolled.
//
// Clipping (on by default) limits drawing of the content to the view
// rectangle, and touches of menus and buttons inside the view to its visible
// part. The observer is not owned; it must outlive the view or be cleared.
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "engine/event/TouchHandler.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView;

class ScrollObserver {
 public:
  virtual ~ScrollObserver() = default;
  virtual void scrolled(ScrollView* view) { (void)view; }
};

class ScrollView : public Node, protected TouchHandler {
 public:
  enum class Direction { None, Horizontal, Vertical, Both };

  static constexpr double kAnimationDuration = 0.15;
  static constexpr float kDragThreshold = 5.0f;
  // How far one notch of the mouse wheel scrolls, in points.
  static constexpr float kWheelStep = 35.0f;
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

  void setOffset(Point offset, bool animated = false);
  void scrollTo(Point offset, double seconds);
  Point offset() const;
  Point minContainerOffset() const;
  Point maxContainerOffset() const { return {0.0f, 0.0f}; }
  // The offset moved into the bounds (see above).
  Point clampOffset(Point offset) const;
  bool isAnimatingOffset() const;

  void setBounces(bool bounceable) { bounceable_ = bounceable; }
  bool bounces() const { return bounceable_; }
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return listener_->enabled; }
  void setClipping(bool clipping) { clipping_ = clipping; }
  bool clips() const { return clipping_; }
  void setObserver(ScrollObserver* observer) { observer_ = observer; }
  ScrollObserver* observer() const { return observer_; }

  // A touch is held and has moved beyond the threshold.
  bool isDragging() const { return touchId_.has_value() && dragged_; }
  // The visible view rectangle in design space.
  Rect getViewRectInWorld() const;

  // Whether a design-space point lies inside every clipping scroll view that
  // encloses `node`: touches on hidden parts of the content do not count.
  static bool isPointVisibleThroughAncestors(const Node* node, Point worldPoint);

  void visit(DrawList& list, const VisitState& parent) override;
  void onExit() override;

 protected:
  bool onPress(const Touch& touch) override;
  void onDrag(const Touch& touch) override;
  void onRelease(const Touch& touch) override;
  void onCancel(const Touch& touch) override;
  bool onWheel(Point worldPoint, float notches);
  // Runs after every offset change, before the observer hears of it.
  virtual void onScrolled() {}
  // Whether the touch in progress moved beyond the threshold.
  bool dragged() const { return dragged_; }

 private:
  friend class OffsetAnimation;
  void stopOffsetAnimation();
  // Runs the hooks of an offset change.
  void didScroll();

  Size viewSize_;
  Node* container_ = nullptr;
  Direction direction_ = Direction::Both;
  ScrollObserver* observer_ = nullptr;
  std::shared_ptr<TouchListener> listener_;
  std::optional<int> touchId_;
  bool dragged_ = false;
  bool bounceable_ = true;
  bool clipping_ = true;
};

}  // namespace engine
