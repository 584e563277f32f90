/*
 * Builds the prompt from the shared popup parts; Yes sends its event before closing, No only
 * closes, and both callbacks hold a plain pointer to the popup.
 */
#include "shop/GemShortageLayer.h"

#include "engine/event/EventDispatcher.h"

std::unique_ptr<GemShortageLayer> GemShortageLayer::create() {
  auto popup = std::make_unique<GemShortageLayer>();
  popup->initPopup(kFrontOrder);
  popup->setTitle("ジュエルが足りません");
  popup->setMessage("ジュエル購入ページへ遷移しますか？");
  GemShortageLayer* self = popup.get();
  popup->addYesNo(
      [self] {
        engine::EventDispatcher::getInstance().send(kGotoShopEvent);
        self->close();
      },
      [self] { self->close(); });
  return popup;
}
