// Custom events: named messages with an optional generic-value payload.
//
// Screens and stores announce things to whoever listens (mostly the main
// scene) by name. Contract:
// - send delivers synchronously, in order of registration, to
//   the listeners of that name registered when the dispatch starts. A payload
//   of null means the event carries none.
// - Listeners may add or remove listeners (themselves, others, or every
//   listener of a name) while an event is being delivered: a listener removed
//   before its turn is not called, a listener added during a delivery is first
//   called by the next dispatch. Nested dispatches are allowed.
// - Each listener may carry an owner tag; removeListenersOf removes all
//   listeners of that owner, so that nothing can reach an owner that is gone.
//   A node owner goes by its Node part, whatever class the caller passes it
//   as, and its listeners are removed when the node is destroyed.
// - Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"

namespace engine {

class Node;

// Identifies one listener; 0 is never a valid id.
using ListenerId = uint64_t;
using EventCallback = std::function<void(const Value* payload)>;

class EventDispatcher {
 public:
  static EventDispatcher& getInstance() { return Singleton<EventDispatcher>::instance(); }

  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Returns the new listener's id, or 0 (with a log line) for an empty
  // callback, which is not registered.
  ListenerId listen(std::string_view name, EventCallback callback, const void* owner = nullptr);
  // Unknown or already removed ids are ignored.
  void removeListener(ListenerId id);
  void removeListenersFor(std::string_view name);
  void removeListenersOf(const void* owner);
  // A node is taken by its Node address: an object whose Node base is not its
  // first one starts elsewhere, and its destructor removes by that address.
  ListenerId listen(std::string_view name, EventCallback callback, const Node* owner) {
    return listen(name, std::move(callback), static_cast<const void*>(owner));
  }
  void removeListenersOf(const Node* owner) { removeListenersOf(static_cast<const void*>(owner)); }

  void send(std::string_view name, const Value* payload = nullptr);

  size_t listenerCount(std::string_view name) const;

 private:
  friend class Singleton<EventDispatcher>;
  EventDispatcher() = default;

  struct Listener {
    ListenerId id;
    std::string name;
    const void* owner;
    EventCallback callback;
    bool removed = false;
  };
  using ListenerList = std::vector<std::shared_ptr<Listener>>;

  void forget(Listener& listener);

  // Listeners by event name, each list in order of registration. Deliveries
  // iterate over a copy of a list, so the shared pointers keep a listener that
  // removes itself alive until its call returns.
  std::map<std::string, ListenerList, std::less<>> byName_;
  std::unordered_map<ListenerId, std::shared_ptr<Listener>> byId_;
  ListenerId nextId_ = 1;
};

}  // namespace engine
