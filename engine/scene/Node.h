// The element of the scene graph: a positioned, possibly drawn thing that
// owns its children.
//
// Geometry. A node's space has its origin at the lower left of its content
// box (content size, in points). The node is placed in its parent's space so
// that its anchor point (0..1 of the content size, default (0.5, 0.5); (0, 0)
// for scenes and layers, which ignore the anchor for their position) sits at
// its position; scale x/y and rotation (degrees, clockwise) act about the
// anchor point. Flipping mirrors what the node itself draws, not its children.
//
// Order. Children are kept sorted by local z-order, equal z-orders in order
// of insertion. Drawing visits children with negative z first, then the node,
// then the rest; the global z-order (default 0) then sorts the whole frame's
// draw commands stably, so a node with a higher global z-order is drawn on
// top of everything with a lower one, wherever it sits in the tree. Touches
// with tree order go to the front-most node first: the reverse of
// the drawing order.
//
// Ownership and lifetime. A node is owned by its parent (children are held
// by std::unique_ptr); a node without a parent is owned by whoever holds its
// unique_ptr (the scene runner owns the running scene). Removing a child
// takes it out of the tree at once (exit notifications run, it stops being
// drawn or touched) but destroys it only at the end of the current main-loop
// step, so a node removed inside its own callback, action or listener stays
// valid until that callback has returned. Outside a main-loop step the
// destruction happens at the end of the next step. When a node is destroyed,
// its timers, actions, touch listeners and the event listeners it owns (and
// its children's) go with it: nothing ever fires on a dead node. Event
// listeners are not tied to onEnter/onExit: a node that registers on entering
// removes its own on leaving (or first removes the event's listeners), or it
// hears each event once per entry.
//
// Running. A node is running while it is part of the running scene's tree
// (between onEnter and onExit). Its timers, frame update and actions run only
// while it is running and not paused; ones started earlier wait for onEnter.
// pause()/resume() hold and release the node's own timers, update, actions
// and touch listeners (not its children's).
//
// Opacity and colour. Each node has its own opacity (0..255) and colour
// (tint, default white). With cascading enabled on a node, its shown
// opacity/colour is passed down: a child's shown opacity is its own ×
// the parent's shown opacity / 255, its shown colour the component-
// wise product / 255; without cascading a node's children display their own
// values unchanged.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action/Action.h"
#include "engine/event/Scheduler.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Geometry.h"

namespace engine {

class Scene;

// What a parent passes down while visiting for drawing.
struct VisitState {
  Transform parentToWorld;
  uint8_t parentOpacity = 255;  // already the shown value, when the parent cascades
  Rgb parentColor = kWhite;
  bool cascadeOpacity = false;
  bool cascadeColor = false;
  std::optional<Rect> clip;  // in design space, from an enclosing scroll view
};

class Node {
 public:
  static constexpr int kInvalidTag = -1;

  static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- Tree -----------------------------------------------------------------
  // Adds and returns the child. A null child is ignored (returns null, log
  // line). The child enters at once when this node is running.
  Node* addChild(std::unique_ptr<Node> child);
  Node* addChild(std::unique_ptr<Node> child, int localZOrder);
  Node* addChild(std::unique_ptr<Node> child, int localZOrder, int tag);
  Node* addChild(std::unique_ptr<Node> child, int localZOrder, const std::string& name);
  // The typed forms return the child's own type. Like the plain forms, a
  // child added without a z order or a tag keeps the one it already has.
  template <typename T>
  T* addChild(std::unique_ptr<T> child) {
    return static_cast<T*>(addChild(std::unique_ptr<Node>(std::move(child))));
  }
  template <typename T>
  T* addChild(std::unique_ptr<T> child, int localZOrder) {
    return static_cast<T*>(addChild(std::unique_ptr<Node>(std::move(child)), localZOrder));
  }
  template <typename T>
  T* addChild(std::unique_ptr<T> child, int localZOrder, int tag) {
    return static_cast<T*>(addChild(std::unique_ptr<Node>(std::move(child)), localZOrder, tag));
  }

  // Removes the child from the tree; destruction is deferred (see above).
  // `cleanup` (default true) also stops its actions and timers at once; with
  // false they are kept and run again if the child is re-added before the
  // end of the step (see detachChild).
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(std::string_view name, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  // Takes the child out and hands its ownership to the caller (for moving a
  // node to another parent). Null when `child` is not a child of this node.
  std::unique_ptr<Node> detachChild(Node* child);

  Node* getParent() const { return parent_; }
  // The children in local z order (tree order).
  const std::vector<std::unique_ptr<Node>>& getChildren() const { return children_; }
  size_t childCount() const { return children_.size(); }
  // First direct child with the tag / name, or null.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(std::string_view name) const;
  template <typename T>
  T* getChildByTag(int tag) const {
    return dynamic_cast<T*>(getChildByTag(tag));
  }
  template <typename T>
  T* getChildByName(std::string_view name) const {
    return dynamic_cast<T*>(getChildByName(name));
  }
  // The scene this node belongs to, or null.
  Scene* getScene() const;

  // --- Identity ---------------------------------------------------------------
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- Geometry ---------------------------------------------------------------
  void setPosition(Point position);
  void setPosition(float x, float y) { setPosition(Point(x, y)); }
  Point getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Point(x, position_.y)); }
  void setPositionY(float y) { setPosition(Point(position_.x, y)); }

  void setAnchorPoint(Point anchor);
  Point getAnchorPoint() const { return anchor_; }
  // The anchor point in points (anchor × content size).
  Point anchorInPoints() const;
  void setAnchorIgnored(bool ignore);
  bool isAnchorIgnored() const { return ignoreAnchor_; }

  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }

  void setScale(float scale) { setScaleX(scale), setScaleY(scale); }
  void setScaleX(float scale);
  void setScaleY(float scale);
  // The x scale; use getScaleX/getScaleY when they may differ.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  virtual void setFlippedX(bool flipped) { flippedX_ = flipped; }
  virtual void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  // This node's space to its parent's, and to design space.
  Transform localTransform() const;
  Transform worldTransform() const;
  Point toLocal(Point worldPoint) const;
  Point toWorld(Point nodePoint) const;
  // The content box in the parent's space (axis-aligned bounds).
  Rect bounds() const;

  // --- Order and look -----------------------------------------------------------
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }
  float getGlobalZOrder() const { return globalZ_; }
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  // Own opacity combined with the cascading ancestors'.
  uint8_t shownOpacity() const;
  void setOpacityCascades(bool enabled) { cascadeOpacity_ = enabled; }
  bool opacityCascades() const { return cascadeOpacity_; }

  virtual void setColor(Rgb color) { color_ = color; }
  Rgb getColor() const { return color_; }
  Rgb shownColor() const;
  void setColorCascades(bool enabled) { cascadeColor_ = enabled; }
  bool colorCascades() const { return cascadeColor_; }

  // --- Lifecycle ------------------------------------------------------------------
  bool isRunning() const { return running_; }
  // Called when the node (and then each child) joins a running tree, and
  // before it leaves one (children first). Overrides call the base: the base
  // onEnter marks the node running and enters the children, the base onExit
  // exits the children and then marks the node stopped. The scene runner
  // calls them on the scene.
  virtual void onEnter();
  virtual void onExit();
  // Called on every node of a scene once its entering transition is over
  // (at once after onEnter when there is none). A node that joins a running
  // tree whose transition is already over gets it right after its onEnter,
  // so a screen opened later hears it as well as one shown with the scene.
  // Overrides call the base, which passes it on to the children.
  virtual void onTransitionFinished();
  void setOnEnterCallback(std::function<void()> callback) {
    onEnterCallback_ = std::move(callback);
  }
  void setOnExitCallback(std::function<void()> callback) { onExitCallback_ = std::move(callback); }

  // --- Timers -----------------------------------------------------------------------
  // As the Scheduler's calls, with this node as target; keys name timers.
  void schedule(TimerCallback callback, double interval, const std::string& key);
  void schedule(TimerCallback callback, double interval, unsigned repeat, double delay,
                const std::string& key);
  void scheduleOnce(TimerCallback callback, double delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAll();
  // Calls update(dt) every frame step while running.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }

  // --- Actions ----------------------------------------------------------------------
  Action* runAction(std::unique_ptr<Action> action);
  void stopAction(const Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  size_t runningActionCount() const;

  // Stops the actions, timers and update of this node and its whole subtree,
  // as removing it with cleanup does (for a node kept out of the tree to be
  // used again).
  void cleanup();

  // Holds / releases this node's timers, update, actions and touch listeners.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // --- Drawing ----------------------------------------------------------------------
  // Appends this subtree's draw commands (invisible nodes skip their subtree).
  virtual void visit(DrawList& list, const VisitState& parent);
  // Appends this node's own commands; `world` maps node space to design space.
  // `state` is what the parent passed down: draw with
  // shownOpacityFor(state) / shownColorFor(state), clip to state.clip
  // and tag commands with getGlobalZOrder().
  virtual void draw(DrawList& list, const Transform& world, const VisitState& state);

  // A weak handle that becomes null when the node is destroyed, for code that
  // must refer to a node it does not own across frames.
  class Handle {
   public:
    Handle() = default;
    Node* get() const { return alive_ ? *alive_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

   private:
    friend class Node;
    explicit Handle(std::shared_ptr<Node*> alive) : alive_(std::move(alive)) {}
    std::shared_ptr<Node*> alive_;
  };
  Handle handle() const { return Handle(self_); }

 protected:
  // The opacity/colour this node draws with, given its parent's visit state.
  uint8_t shownOpacityFor(const VisitState& parent) const;
  Rgb shownColorFor(const VisitState& parent) const;
  // The state this node passes to its children.
  VisitState childState(const VisitState& parent, const Transform& world) const;
  // A command for a quad of the content size at `world`, with this node's
  // global z, shown colour and opacity and the parent's clip.
  DrawCommand drawCommand(DrawCommand::Kind kind, const Transform& world,
                          const VisitState& parent) const;

 private:
  // Puts the child among `children` by local z-order, after its equals.
  static void insertSorted(std::vector<std::unique_ptr<Node>>& children,
                           std::unique_ptr<Node> child);
  void insertChild(std::unique_ptr<Node> child);
  std::unique_ptr<Node> takeChild(Node* child);
  std::vector<Handle> childHandles() const;  // a snapshot, for callbacks that change the tree
  // Holds the node's timers and actions unless it is running and not paused.
  void syncActivity();

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  uint64_t arrival_ = 0;
  int tag_ = kInvalidTag;
  std::string name_;
  Point position_;
  Point anchor_{0.5f, 0.5f};
  bool ignoreAnchor_ = false;
  Size contentSize_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  bool flippedX_ = false;
  bool flippedY_ = false;
  int localZ_ = 0;
  float globalZ_ = 0.0f;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  Rgb color_ = kWhite;
  bool cascadeColor_ = false;
  bool running_ = false;
  bool paused_ = false;
  // Set by onTransitionFinished, cleared by onEnter and onExit.
  bool transitionFinished_ = false;
  std::function<void()> onEnterCallback_;
  std::function<void()> onExitCallback_;
  std::shared_ptr<Node*> self_;
};

}  // namespace engine
