#include "shop/HostCallbacks.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/Common.h"
#include "frame/SaveFile.h"
#include "frame/ZTNative.h"
#include "shop/MovieReword.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

constexpr const char* kOrderSeparator = "\n";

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

// The answer with its control characters replaced: one line of the ledger
// and of the log.
std::string orderKey(const std::string& text) {
  std::string key;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    key += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  return key;
}

// Whether the answer carries an order identity after its leading digits.
bool hasOrder(const std::string& text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
    ++digits;
  return digits > 0 && digits < text.size();
}

std::vector<std::string> creditedOrders() {
  return Common::getInstance().split(
      engine::UserDefault::getInstance().getString(kCreditedOrdersKey), kOrderSeparator);
}

void rememberOrder(const std::string& key) {
  std::vector<std::string> orders = creditedOrders();
  std::erase(orders, std::string());
  orders.push_back(key);
  if (orders.size() > kRememberedOrders)
    orders.erase(orders.begin(), orders.end() - static_cast<std::ptrdiff_t>(kRememberedOrders));
  std::string joined;
  for (const std::string& order : orders)
    joined += (joined.empty() ? "" : kOrderSeparator) + order;
  engine::UserDefault::getInstance().setString(kCreditedOrdersKey, joined);
  engine::UserDefault::getInstance().flush();
  SaveFile::flushAll();
}

void creditPurchase(const std::string& text) {
  const int productId = engine::parseLeadingInt(text);
  if (!hasOrder(text)) {
    AppData::getInstance().onPurchased(productId);
    return;
  }
  if (isCreditedPurchaseOrder(text)) {
    engine::logWarning("purchase \"" + orderKey(text) + "\" was credited before; not again");
    return;
  }
  // The credit reaches the disk first: should the game stop between the two
  // writes, a repeated answer would credit again rather than none be lost.
  AppData::getInstance().onPurchased(productId);
  rememberOrder(orderKey(text));
}

}  // namespace

bool isCreditedPurchaseOrder(const std::string& text) {
  if (!hasOrder(text)) return false;
  const std::string key = orderKey(text);
  for (const std::string& order : creditedOrders()) {
    if (order == key) return true;
  }
  return false;
}

void installHostCallbacks() {
  // The whole answer is needed to know its order, so the purchase handler
  // hears the text itself.
  engine::HostBridge::getInstance().setPurchaseHandler([](const std::string& text) {
    creditWhenLoaded([text] { creditPurchase(text); },
                     "purchase of product " + std::to_string(engine::parseLeadingInt(text)), false);
  });
  ZTNative::setMovieRewordHandler([](int type, double amount) {
    creditWhenLoaded([type, amount] { MovieReword::onMovieReword(type, amount); },
                     "video reward of type " + std::to_string(type), false);
  });
}
