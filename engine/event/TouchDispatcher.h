// Delivers touches to one-by-one listeners.
//
// Order. Listeners with a fixed priority below 0 come first (lowest first),
// then the listeners attached to nodes (tree order: the front-most
// node first, the reverse of drawing order), then fixed priorities above 0
// (lowest first). Fixed priority 0 is reserved for nodes. Equal fixed
// priorities go in order of registration.
//
// One touch. On a touch's start each listener in order is offered
// onPress; a listener that answers true claims the touch and receives
// its moves and its end (or cancel). A claiming listener that swallows stops
// the offer there; otherwise later listeners are offered it too. A listener
// without onPress never claims.
//
// Which listeners take part. A node listener takes part only while its node
// is running, visible (with all its ancestors) and not paused; a disabled
// listener never. A listener removed (or whose node died) during dispatch is
// not called again, also not for the touch in progress. While input is
// blocked (scene transitions) nothing is delivered and touches in progress
// are cancelled.
//
// Input enters in design-space points through press/drag/release, from the
// window backend (the mouse is touch 0) or from tests (tap). The mouse wheel
// is offered in the same order to the listeners that take wheel turns (the
// scroll views), the first that uses it ends the offer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/scene/Geometry.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;
  Point location;          // now, design space
  Point previousLocation;  // at the previous move (or the start)
  Point startLocation;
  Point delta() const { return location - previousLocation; }
};

struct TouchListener {
  std::function<bool(const Touch&)> onPress;
  std::function<void(const Touch&)> onDrag;
  std::function<void(const Touch&)> onRelease;
  std::function<void(const Touch&)> onCancel;
  // A turn of the mouse wheel over a design point: notches > 0 turn away from
  // the user (toward the start of a list). Answers whether it was used.
  std::function<bool(Point, float)> onWheel;
  bool swallowTouches = false;
  bool enabled = true;
};

using TouchListenerId = uint64_t;

class TouchDispatcher {
 public:
  static TouchDispatcher& getInstance() { return Singleton<TouchDispatcher>::instance(); }

  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // The listener lives until removed or, for a node listener, until its node
  // is destroyed. Returns 0 (log line) for a null listener or node.
  TouchListenerId listenInTreeOrder(std::shared_ptr<TouchListener> listener, Node* node);
  TouchListenerId listenWithPriority(std::shared_ptr<TouchListener> listener, int priority);
  void removeListener(TouchListenerId id);
  // Also forgets the node as scene root when it is the root (called from
  // ~Node, so a destroyed scene is never walked).
  void removeListenersForNode(const Node* node);
  // The listener, or null once it is gone.
  std::shared_ptr<TouchListener> find(TouchListenerId id) const;

  // The tree whose nodes' listeners take part (set by the scene runner).
  void setSceneRoot(Node* root) { root_ = root; }
  void setInputBlocked(bool blocked);
  bool isInputBlocked() const { return blocked_; }

  void press(int touchId, Point designPoint);
  void drag(int touchId, Point designPoint);
  void release(int touchId, Point designPoint);
  void cancel(int touchId);
  // A whole tap at one point (touch 0), for tests and scripted input.
  void tap(Point designPoint);
  // Offers a wheel turn to the listeners in delivery order until one uses it.
  // Nothing while input is blocked. Answers whether one did.
  bool wheel(Point designPoint, float notches);

 private:
  friend class Singleton<TouchDispatcher>;
  TouchDispatcher() = default;

  struct Registration;
  struct ActiveTouch;
  using Registrations = std::vector<std::shared_ptr<Registration>>;
  using PerNode = std::unordered_map<const Node*, Registrations>;

  TouchListenerId addRegistration(std::shared_ptr<TouchListener> listener, Node* node,
                                  int priority);
  // The registrations offered a new touch, in delivery order.
  Registrations deliveryOrder() const;
  // Appends the nodes of the tree that have listeners, in drawing order.
  static void collectNodeListeners(Node* node, const PerNode& listening,
                                   std::vector<std::pair<Node*, float>>& visitOrder);
  // Marks and unlists the registrations matching pred.
  template <typename Pred>
  void removeMatching(Pred pred);
  bool takesPart(const Registration& registration) const;
  std::shared_ptr<ActiveTouch> findActive(int touchId) const;
  // Sends moves or ends to the claimers still taking part; the others get a
  // cancel, so no claimer is left waiting for an end that never comes.
  void deliver(ActiveTouch& active, bool ended);
  void cancel(ActiveTouch& active);

  std::vector<std::shared_ptr<Registration>> registrations_;
  std::vector<std::shared_ptr<ActiveTouch>> active_;
  Node* root_ = nullptr;
  bool blocked_ = false;
  TouchListenerId nextId_ = 1;
};

}  // namespace engine
