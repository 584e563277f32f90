/*
 * Delivers named events to callbacks registered under that name. Each listener is one shared
 * object indexed twice, by name for delivery and by id for removal, and every removal path updates
 * both indexes. send() walks a copy of the list and checks each listener's removed flag, which is
 * how changes made by callbacks take effect during a delivery.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

ListenerId EventDispatcher::listen(std::string_view name, EventCallback callback,
                                   const void* owner) {
  if (!callback) {
    logWarning("EventDispatcher: empty listener for \"" + std::string(name) + "\" ignored");
    return 0;
  }
  auto listener = std::make_shared<Listener>(
      Listener{nextId_++, std::string(name), owner, std::move(callback)});
  auto it = byName_.find(name);
  if (it == byName_.end()) it = byName_.emplace(std::string(name), ListenerList{}).first;
  it->second.push_back(listener);
  byId_.emplace(listener->id, listener);
  return listener->id;
}

// Leaves byName_ to the caller. The flag is what a delivery already under way sees, since its
// copied list still holds the listener.
void EventDispatcher::forget(Listener& listener) {
  listener.removed = true;
  byId_.erase(listener.id);
}

void EventDispatcher::removeListener(ListenerId id) {
  auto found = byId_.find(id);
  if (found == byId_.end()) return;
  // A copy, not a reference: forget() erases the map entry that `found` points to, and the pointer
  // is still needed below.
  std::shared_ptr<Listener> listener = found->second;
  forget(*listener);
  auto list = byName_.find(listener->name);
  if (list == byName_.end()) return;
  std::erase(list->second, listener);
  if (list->second.empty()) byName_.erase(list);
}

void EventDispatcher::removeListenersFor(std::string_view name) {
  auto list = byName_.find(name);
  if (list == byName_.end()) return;
  for (auto& listener : list->second)
    forget(*listener);
  byName_.erase(list);
}

void EventDispatcher::removeListenersOf(const void* owner) {
  for (auto it = byName_.begin(); it != byName_.end();) {
    std::erase_if(it->second, [&](const std::shared_ptr<Listener>& listener) {
      if (listener->owner != owner) return false;
      // Touches only byId_, so the list being filtered is not changed under std::erase_if. A null
      // owner matches every listener registered without one.
      forget(*listener);
      return true;
    });
    it = it->second.empty() ? byName_.erase(it) : std::next(it);
  }
}

void EventDispatcher::send(std::string_view name, const Value* payload) {
  auto list = byName_.find(name);
  if (list == byName_.end()) return;
  // Callbacks may grow, shrink or erase the original list, which would invalidate iterators into
  // it.
  const ListenerList snapshot = list->second;
  for (const auto& listener : snapshot) {
    if (!listener->removed) listener->callback(payload);
  }
}

size_t EventDispatcher::listenerCount(std::string_view name) const {
  auto list = byName_.find(name);
  return list == byName_.end() ? 0 : list->second.size();
}

}  // namespace engine
