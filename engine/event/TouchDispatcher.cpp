/*
 * Routes touches and wheel turns to registered listeners. press offers a new touch to the
 * listeners in deliveryOrder, and those whose onPress returns true become its claimers; drag,
 * release and cancel then reach claimers alone, while wheel asks the listeners afresh at each
 * turn. Callbacks may remove listeners, end touches or block input, so the loops work on shared
 * registrations and touches, and test the removed and finished flags between calls.
 */
#include "engine/event/TouchDispatcher.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// node serves only for comparing identity; code that needs the node itself goes through nodeRef
// and checks the result for null.
struct TouchDispatcher::Registration {
  TouchListenerId id = 0;
  std::shared_ptr<TouchListener> listener;
  Node* node = nullptr;  // null for a fixed priority
  Node::Handle nodeRef;
  int priority = 0;
  bool removed = false;
};

// Held by shared pointer, so a callback that takes the touch out of active_ does not destroy it
// under the loop that is delivering it. Claimers stand in the order in which they accepted the
// press.
struct TouchDispatcher::ActiveTouch {
  Touch touch;
  Registrations claimers;
  bool finished = false;  // ended or cancelled; no more deliveries
};

TouchListenerId TouchDispatcher::listenInTreeOrder(std::shared_ptr<TouchListener> listener,
                                                   Node* node) {
  if (!listener || !node) {
    logWarning("TouchDispatcher: null listener or node ignored");
    return 0;
  }
  return addRegistration(std::move(listener), node, 0);
}

TouchListenerId TouchDispatcher::listenWithPriority(std::shared_ptr<TouchListener> listener,
                                                    int priority) {
  if (!listener) {
    logWarning("TouchDispatcher: null listener ignored");
    return 0;
  }
  // deliveryOrder puts negative priorities before the node listeners and the others after them, so
  // 0 would have no clear side.
  if (priority == 0) {
    logWarning("TouchDispatcher: fixed priority 0 is reserved for nodes; listener ignored");
    return 0;
  }
  return addRegistration(std::move(listener), nullptr, priority);
}

TouchListenerId TouchDispatcher::addRegistration(std::shared_ptr<TouchListener> listener,
                                                 Node* node, int priority) {
  auto registration = std::make_shared<Registration>();
  registration->id = nextId_++;
  registration->listener = std::move(listener);
  registration->node = node;
  if (node) registration->nodeRef = node->handle();
  registration->priority = priority;
  registrations_.push_back(registration);
  return registration->id;
}

template <typename Pred>
void TouchDispatcher::removeMatching(Pred pred) {
  // Marked as well as unlisted: a dispatch in progress holds its own copy.
  std::erase_if(registrations_, [&pred](const std::shared_ptr<Registration>& r) {
    if (!pred(*r)) return false;
    r->removed = true;
    return true;
  });
}

void TouchDispatcher::removeListener(TouchListenerId id) {
  removeMatching([id](const Registration& r) { return r.id == id; });
}

// Compares the pointer without dereferencing it. If the node was the root, deliveryOrder falls
// back to the running trees that have listeners.
void TouchDispatcher::removeListenersForNode(const Node* node) {
  if (!node) return;
  if (root_ == node) root_ = nullptr;
  removeMatching([node](const Registration& r) { return r.node == node; });
}

std::shared_ptr<TouchListener> TouchDispatcher::find(TouchListenerId id) const {
  for (const auto& r : registrations_) {
    if (r->id == id) return r->listener;
  }
  return nullptr;
}

// Asked right before each press, drag, release or wheel callback rather than once per event,
// because an earlier callback may have disabled the listener, or paused or hidden its node.
bool TouchDispatcher::takesPart(const Registration& registration) const {
  if (registration.removed || !registration.listener->enabled) return false;
  if (!registration.node) return true;
  const Node* node = registration.nodeRef.get();
  if (!node || !node->isRunning() || node->isPaused()) return false;
  // A node can be visible itself and still not be drawn because an ancestor is hidden, so the
  // whole chain up to the root counts.
  for (const Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

void TouchDispatcher::collectNodeListeners(Node* node, const PerNode& listening,
                                           std::vector<std::pair<Node*, float>>& visitOrder) {
  // The same walk as drawing: invisible subtrees are skipped, children with
  // negative z come before their parent. Only nodes with listeners are kept.
  if (!node->isVisible()) return;
  const auto& children = node->getChildren();
  // The split into two loops relies on getChildren listing negative z first: children with z -1, 0
  // and 2 give the order -1, parent, 0, 2.
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    collectNodeListeners(children[i].get(), listening, visitOrder);
  if (listening.contains(node)) visitOrder.emplace_back(node, node->getGlobalZOrder());
  for (; i < children.size(); ++i)
    collectNodeListeners(children[i].get(), listening, visitOrder);
}

// Fixed priorities -5, -1 and 3 give -5, -1, the node listeners, then 3. The list is built anew
// for each press or wheel, so a listener added by a callback is first asked at the next one.
TouchDispatcher::Registrations TouchDispatcher::deliveryOrder() const {
  Registrations fixedBelow, fixedAbove, byNode;
  for (const auto& r : registrations_) {
    if (!r->node) (r->priority < 0 ? fixedBelow : fixedAbove).push_back(r);
  }
  auto byPriority = [](const auto& l, const auto& r) { return l->priority < r->priority; };
  std::stable_sort(fixedBelow.begin(), fixedBelow.end(), byPriority);
  std::stable_sort(fixedAbove.begin(), fixedAbove.end(), byPriority);

  // Scene-graph order: the drawing order (tree walk, then stably by global z)
  // reversed, so the node drawn last is offered the touch first.
  std::vector<Node*> roots;
  if (root_) {
    roots.push_back(root_);
  } else {
    // Without a scene root, every running tree with listeners takes part.
    for (const auto& r : registrations_) {
      Node* n = r->nodeRef.get();
      if (!n || !n->isRunning()) continue;
      while (n->getParent())
        n = n->getParent();
      // Several listeners may share a tree; walking it twice would offer them the same touch
      // twice.
      if (std::find(roots.begin(), roots.end(), n) == roots.end()) roots.push_back(n);
    }
  }
  PerNode perNode;
  for (const auto& r : registrations_) {
    // Leaves out registrations whose handle no longer leads to their node.
    if (r->node && r->nodeRef.get() == r->node) perNode[r->node].push_back(r);
  }
  std::vector<std::pair<Node*, float>> visitOrder;
  for (Node* root : roots)
    collectNodeListeners(root, perNode, visitOrder);
  // Example: a walk giving A (z 0), B (z 1), C (z 0) sorts to A, C, B, and the reverse loop below
  // offers the touch to B, C, A.
  std::stable_sort(visitOrder.begin(), visitOrder.end(),
                   [](const auto& l, const auto& r) { return l.second < r.second; });
  for (auto it = visitOrder.rbegin(); it != visitOrder.rend(); ++it) {
    // Only the nodes are reversed; listeners on one node keep their order of registration.
    const Registrations& listeners = perNode.at(it->first);
    byNode.insert(byNode.end(), listeners.begin(), listeners.end());
  }

  Registrations order = std::move(fixedBelow);
  order.insert(order.end(), byNode.begin(), byNode.end());
  order.insert(order.end(), fixedAbove.begin(), fixedAbove.end());
  return order;
}

std::shared_ptr<TouchDispatcher::ActiveTouch> TouchDispatcher::findActive(int touchId) const {
  for (const auto& a : active_) {
    if (a->touch.id == touchId) return a;
  }
  return nullptr;
}

void TouchDispatcher::setInputBlocked(bool blocked) {
  // Set before the cancellations, so an onCancel callback cannot start a new touch. The swap below
  // empties active_ first, so such a callback finds no touch to drag or release either.
  blocked_ = blocked;
  if (!blocked) return;
  std::vector<std::shared_ptr<ActiveTouch>> inProgress;
  inProgress.swap(active_);
  for (const auto& a : inProgress)
    cancel(*a);
}

void TouchDispatcher::press(int touchId, Point designPoint) {
  if (blocked_) return;
  // A second start of the same touch (a lost end) closes the first.
  if (findActive(touchId)) cancel(touchId);

  auto active = std::make_shared<ActiveTouch>();
  active->touch.id = touchId;
  active->touch.location = active->touch.previousLocation = active->touch.startLocation =
      designPoint;
  // Listed before the first callback, so that a callback which cancels this touch or blocks input
  // can find it and mark it finished.
  active_.push_back(active);

  for (const auto& r : deliveryOrder()) {
    if (active->finished || blocked_) break;
    if (!takesPart(*r) || !r->listener->onPress) continue;
    // The copy keeps the listener alive while its callback removes it.
    std::shared_ptr<TouchListener> listener = r->listener;
    if (!listener->onPress(active->touch)) continue;
    // The callback may have ended the touch itself, and then there is nothing left to claim.
    if (!active->finished) active->claimers.push_back(r);
    // Swallowing takes effect only with a claim: a listener that returned false above lets the
    // touch pass on, whatever its swallowTouches says.
    if (listener->swallowTouches) break;
  }
  // A touch nobody claimed is forgotten, and its later drags and release return early at
  // findActive.
  if (active->claimers.empty()) std::erase(active_, active);
}

void TouchDispatcher::drag(int touchId, Point designPoint) {
  if (blocked_) return;
  auto active = findActive(touchId);
  if (!active) return;
  active->touch.previousLocation = active->touch.location;
  active->touch.location = designPoint;
  deliver(*active, false);
}

void TouchDispatcher::release(int touchId, Point designPoint) {
  if (blocked_) return;
  auto active = findActive(touchId);
  if (!active) return;
  // Unlisted before delivery, so an onRelease callback may press the same id again and get a fresh
  // touch.
  std::erase(active_, active);
  active->touch.previousLocation = active->touch.location;
  active->touch.location = designPoint;
  deliver(*active, true);
  // Set only after delivery, because deliver stops at once on a finished touch.
  active->finished = true;
}

void TouchDispatcher::cancel(int touchId) {
  auto active = findActive(touchId);
  if (!active) return;
  std::erase(active_, active);
  cancel(*active);
}

void TouchDispatcher::deliver(ActiveTouch& active, bool ended) {
  // A copy, since the loop erases from active.claimers.
  const Registrations claimers = active.claimers;
  for (const auto& r : claimers) {
    // An earlier callback cancelled the touch, and cancel has already told the remaining claimers.
    if (active.finished) return;
    if (r->removed) continue;
    std::shared_ptr<TouchListener> listener = r->listener;
    if (!takesPart(*r)) {
      // A claimer that is now disabled, hidden or paused gets one onCancel in place of this event
      // and loses its claim, so later drags pass it by even if it is enabled again.
      std::erase(active.claimers, r);
      if (listener->onCancel) listener->onCancel(active.touch);
      continue;
    }
    auto& callback = ended ? listener->onRelease : listener->onDrag;
    if (callback) callback(active.touch);
  }
}

void TouchDispatcher::cancel(ActiveTouch& active) {
  if (active.finished) return;
  // Set first, so that a nested cancel returns above. It also keeps the claimers fixed during the
  // walk: press adds none to a finished touch, and deliver returns before it erases any.
  active.finished = true;
  for (const auto& r : active.claimers) {
    if (r->removed) continue;
    std::shared_ptr<TouchListener> listener = r->listener;
    if (listener->onCancel) listener->onCancel(active.touch);
  }
}

// Uses touch id 0, so a touch in progress under that id is cancelled by the press.
void TouchDispatcher::tap(Point designPoint) {
  press(0, designPoint);
  release(0, designPoint);
}

// Nothing is claimed here: the first listener whose onWheel returns true ends the search, and the
// result tells the caller whether one did.
bool TouchDispatcher::wheel(Point designPoint, float notches) {
  if (blocked_ || notches == 0.0f) return false;
  for (const auto& r : deliveryOrder()) {
    if (!takesPart(*r) || !r->listener->onWheel) continue;
    std::shared_ptr<TouchListener> listener = r->listener;
    if (listener->onWheel(designPoint, notches)) return true;
  }
  return false;
}

}  // namespace engine
