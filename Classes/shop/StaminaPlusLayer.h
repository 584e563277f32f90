// The stamina refill: full arena stamina (+3) for 50 jewels. Yes with fewer
// jewels sends "ZT_EVENT_SHOP_MOVE_SHOW" (the jewel-shortage prompt comes up)
// and changes nothing; with enough it adds the stamina and takes the jewels.
// Either way, and on no, it closes. Drawn at the middle order; anyone may
// open it.
// Main thread only.
#pragma once

#include <memory>

#include "shop/PopupLayer.h"

class StaminaPlusLayer : public PopupLayer {
 public:
  static constexpr int kPrice = 50;
  static constexpr int kRefill = 3;
  static constexpr const char* kShortageEvent = "ZT_EVENT_SHOP_MOVE_SHOW";

  static std::unique_ptr<StaminaPlusLayer> create();

 private:
  void buy();
};
