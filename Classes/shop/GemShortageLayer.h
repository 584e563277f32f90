// The jewel-shortage prompt: tells the player the jewels are too few and
// offers the jewel page of the shop. Yes sends "ZT_EVENT_GOTO_SHOP" (the main
// scene opens the shop) and closes; no closes. Drawn at the front order.
// Main thread only.
#pragma once

#include <memory>

#include "shop/PopupLayer.h"

class GemShortageLayer : public PopupLayer {
 public:
  static constexpr const char* kGotoShopEvent = "ZT_EVENT_GOTO_SHOP";

  static std::unique_ptr<GemShortageLayer> create();
};
