// The credits that arrive from the host: completed purchases and finished
// rewarded videos, with the videos' cool-down timestamps.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "shop/ShopData.h"
#include "shop/ztMovieRewordType.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"

using namespace AppDataKeys;

namespace {

bool isCreditableAmount(double amount) {
  return std::isfinite(amount) && amount >= 0.0;
}

}  // namespace

void AppData::onPurchased(int productId) {
  // Product numbers are positive; 0 is also what an unreadable text from the
  // host reads as, and must never match a product whose id is unreadable.
  ShopData& shop = ShopData::getInstance();
  engine::ValueMap* product = productId > 0 ? shop.findProduct(productId) : nullptr;
  if (product == nullptr) {
    engine::logWarning("AppData: purchase of product " + std::to_string(productId) +
                       " ignored, no such product");
    return;
  }
  double jewels = engine::valueAt(*product, kJewels).asDouble();
  if (!isCreditableAmount(jewels)) {
    engine::logWarning("AppData: product " + std::to_string(productId) +
                       " grants no usable number of jewels; purchase not credited");
    return;
  }
  // A count read from a damaged save may already stand at the top.
  engine::Value& count = (*product)[ShopData::kUseCount];
  int bought = count.asInt();
  count = bought < std::numeric_limits<int>::max() ? bought + 1 : bought;
  addGem(jewels);
  shop.save();
  // Paid money is on disk before anything else happens.
  SaveFile::flushAll();
}

bool AppData::addMovieReword(int type, double amount) {
  if (type != ztMovieRewordTypeCoin && type != ztMovieRewordTypeGem) return false;
  if (!isCreditableAmount(amount)) {
    engine::logWarning("AppData: video reward of type " + std::to_string(type) +
                       " with an unusable amount ignored");
    return false;
  }
  if (type == ztMovieRewordTypeCoin) {
    addCoin(amount);
  } else {
    addGem(amount);
  }
  // A reward the player watched a video for is on disk at once.
  SaveFile::flushAll();
  return true;
}

void AppData::setMovieRewordTime(const char* key, int64_t unixTime) {
  // The key is a 32-bit integer in the save, as it always was.
  root()[key] = static_cast<int>(std::clamp<int64_t>(unixTime, 0, std::numeric_limits<int>::max()));
}

void AppData::setMovieRewordCoin() {
  setMovieRewordTime(kMovieCoinSec, engine::Clock::current().nowSeconds());
}

void AppData::setMovieRewordGem() {
  setMovieRewordTime(kMovieGemSec, engine::Clock::current().nowSeconds());
}

void AppData::resetMovieRewordCoin() {
  setMovieRewordTime(kMovieCoinSec, 0);
}

void AppData::resetMovieRewordGem() {
  setMovieRewordTime(kMovieGemSec, 0);
}
