/*
 * Blocks input under a full-screen layer with a single high-priority touch listener. cover()
 * registers it once, takesTouches() decides on each press or wheel turn whether the layer claims
 * it, and a release passes its point to the tap callback. The listener holds a plain pointer to
 * the layer, so the destructor must remove it.
 */
#include "arena/BattleCoverLayer.h"

#include <utility>

std::unique_ptr<BattleCoverLayer> BattleCoverLayer::create(engine::Rgba fill, TapCallback onTap) {
  auto layer = std::make_unique<BattleCoverLayer>();
  layer->cover(fill, std::move(onTap));
  return layer;
}

void BattleCoverLayer::cover(engine::Rgba fill, TapCallback onTap) {
  setFill(fill);
  onTap_ = std::move(onTap);
  // Registering again would overwrite the stored id, and the destructor could then no longer
  // remove the first listener.
  if (listener_) return;
  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  BattleCoverLayer* self = this;
  listener->onPress = [self](const engine::Touch&) { return self->takesTouches(); };
  listener->onRelease = [self](const engine::Touch& touch) {
    if (self->onTap_) self->onTap_(touch.location);
  };
  listener->onDrag = [](const engine::Touch&) {};
  listener->onCancel = [](const engine::Touch&) {};
  // Wheel turns end here too, so no list below scrolls under the cover.
  listener->onWheel = [self](engine::Point, float) { return self->takesTouches(); };
  listener_ = engine::TouchDispatcher::getInstance().listenWithPriority(listener, kPriority);
}

BattleCoverLayer::~BattleCoverLayer() {
  engine::TouchDispatcher::getInstance().removeListener(listener_);
}

bool BattleCoverLayer::takesTouches() const {
  if (!isRunning()) return false;
  for (const engine::Node* node = this; node; node = node->getParent()) {
    // A hidden parent hides the cover as well; checking the cover's own flag alone would let an
    // unseen layer swallow touches.
    if (!node->isVisible()) return false;
  }
  return true;
}

bool BattleCoverLayer::hits(const engine::Node* node, engine::Point point) {
  if (!node) return false;
  const engine::Size size = node->getContentSize();
  const engine::Point local = node->toLocal(point);
  return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}
