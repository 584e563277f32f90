/*
 * Asks before trading jewels for arena stamina; yes leads to buy(), which refills or reports the
 * shortage.
 */
#include "shop/StaminaPlusLayer.h"

#include <cstdio>

#include "engine/event/EventDispatcher.h"
#include "frame/Common.h"
#include "state/AppData.h"

std::unique_ptr<StaminaPlusLayer> StaminaPlusLayer::create() {
  auto popup = std::make_unique<StaminaPlusLayer>();
  popup->initPopup(kMiddleOrder);
  popup->setTitle("スタミナを全回復する？");
  char message[160];
  std::snprintf(message, sizeof message,
                "ジュエルを%d個消費して\nスタミナを全回復できます。全回復しますか？", kPrice);
  popup->setMessage(message);
  // The popup moves to the caller, but the object keeps its address, so the callbacks hold a plain
  // pointer.
  StaminaPlusLayer* self = popup.get();
  popup->addYesNo([self] { self->buy(); }, [self] { self->close(); });
  return popup;
}

void StaminaPlusLayer::buy() {
  const double gem = AppData::getInstance().getValue("gem").asDouble();
  // Exactly 50 is enough; useGem() itself would not refuse.
  if (gem < kPrice) {
    engine::EventDispatcher::getInstance().send(kShortageEvent);
  } else {
    Common::getInstance().addStamina(kRefill);
    AppData::getInstance().useGem(kPrice);
  }
  close();
}
