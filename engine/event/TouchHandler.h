// A base for widgets that handle their own touches through one swallowing
// scene-graph listener: the four phases arrive as virtual calls, so that a
// subclass can extend any of them.
#pragma once

#include <memory>

#include "engine/event/TouchDispatcher.h"

namespace engine {

class TouchHandler {
 public:
  virtual ~TouchHandler() = default;

 protected:
  virtual bool onTouchBegan(const Touch& touch) = 0;
  virtual void onTouchMoved(const Touch& touch) = 0;
  virtual void onTouchEnded(const Touch& touch) = 0;
  virtual void onTouchCancelled(const Touch& touch) = 0;

  // Registers a listener with the node's scene-graph priority that forwards
  // every phase here; it lives as long as the node. Returns the listener so
  // that the caller can switch it or its swallowing later.
  std::shared_ptr<TouchListener> listenForTouchesOn(Node* node, bool swallow = true) {
    auto listener = std::make_shared<TouchListener>();
    listener->swallowTouches = swallow;
    listener->onTouchBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](const Touch& touch) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    TouchDispatcher::getInstance().addListenerWithSceneGraphPriority(listener, node);
    return listener;
  }
};

}  // namespace engine
