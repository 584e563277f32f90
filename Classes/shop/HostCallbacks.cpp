#include "shop/HostCallbacks.h"

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/ZTNative.h"
#include "shop/MovieReword.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

// Both stores have read their save (a store's document is never empty once
// loaded).
bool storesLoaded() {
  return !AppData::getInstance().getUserData().empty() && !ShopData::getInstance().root().empty();
}

// Runs `credit` now when the stores are loaded, else at a later drain.
void creditWhenLoaded(std::function<void()> credit, const std::string& what, bool announced) {
  if (storesLoaded()) {
    credit();
    return;
  }
  if (!announced) engine::logInfo(what + " waits until the game has loaded");
  engine::MainThreadQueue::getInstance().post(
      [credit = std::move(credit), what] { creditWhenLoaded(credit, what, true); });
}

}  // namespace

void installHostCallbacks() {
  ZTNative::setPurchaseHandler([](int productId) {
    creditWhenLoaded([productId] { AppData::getInstance().onPurchased(productId); },
                     "purchase of product " + std::to_string(productId), false);
  });
  ZTNative::setMovieRewordHandler([](int type, double amount) {
    creditWhenLoaded([type, amount] { MovieReword::onMovieReword(type, amount); },
                     "video reward of type " + std::to_string(type), false);
  });
}
