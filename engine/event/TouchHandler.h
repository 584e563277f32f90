// A base for widgets that handle their own touches through one swallowing
// tree-order listener: the four phases arrive as virtual calls, so that a
// subclass can extend any of them.
#pragma once

#include <memory>

#include "engine/event/TouchDispatcher.h"

namespace engine {

class TouchHandler {
 public:
  virtual ~TouchHandler() = default;

 protected:
  virtual bool onPress(const Touch& touch) = 0;
  virtual void onDrag(const Touch& touch) = 0;
  virtual void onRelease(const Touch& touch) = 0;
  virtual void onCancel(const Touch& touch) = 0;

  // Registers a listener with the node's tree order that forwards
  // every phase here; it lives as long as the node. Returns the listener so
  // that the caller can switch it or its swallowing later.
  std::shared_ptr<TouchListener> listenForTouchesOn(Node* node, bool swallow = true) {
    auto listener = std::make_shared<TouchListener>();
    listener->swallowTouches = swallow;
    listener->onPress = [this](const Touch& touch) { return onPress(touch); };
    listener->onDrag = [this](const Touch& touch) { onDrag(touch); };
    listener->onRelease = [this](const Touch& touch) { onRelease(touch); };
    listener->onCancel = [this](const Touch& touch) { onCancel(touch); };
    TouchDispatcher::getInstance().listenInTreeOrder(listener, node);
    return listener;
  }
};

}  // namespace engine
