/*
 * Forwards requests to the host bridge through callHost() and turns a missing answer into a plain
 * default, so callers don't have to handle an optional. Answers to purchases and videos arrive
 * separately, through the two handlers installed at the end. The one calculation made here is the
 * drawn video reward, which is checked before it is passed to the plain two-argument request.
 */
#include "frame/ZTNative.h"

#include <cmath>
#include <optional>

#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/Settings.h"
#include "frame/UserDefaultKeys.h"
#include "shop/ztMovieRewordType.h"

namespace hm = engine::host_methods;
using engine::HostBridge;
using engine::Value;

namespace {

// An empty result means the host gave no answer; callers that only issue a command ignore it.
std::optional<Value> callHost(engine::HostMethod method, const engine::ValueVector& args = {}) {
  return HostBridge::getInstance().call(method, args);
}

}  // namespace

std::string ZTNative::getUserId() {
  std::optional<Value> id = callHost(hm::kGetUUID);
  return id ? id->asString() : "";
}

std::string ZTNative::getVersionString() {
  std::optional<Value> version = callHost(hm::kGetVersionString);
  return version ? version->asString() : "";
}

void ZTNative::requestPurchasing(int productId) {
  callHost(hm::kStartPurchase, {Value(std::to_string(productId))});
}

void ZTNative::openWebBrowser(const std::string& url) {
  callHost(hm::kOpenWebBrowser, {url});
}

void ZTNative::showAlert(const std::string& title, const std::string& message,
                         const std::string& button) {
  callHost(hm::kShowAlert, {title, message, button});
}

void ZTNative::setMovieReword() {
  // The key identifies this installation to the video service: it is read
  // from the settings and never written to the log.
  std::string key = Settings::getInstance().getString("movie_reward_key");
  if (key.empty()) {
    engine::logWarning("rewarded video: no service key in the settings, not registered");
    return;
  }
  callHost(hm::kSetMovieReword, {Value(key), Value(false)});
}

bool ZTNative::canMovieReword() {
  std::optional<Value> can = callHost(hm::kCanMovieReword);
  // A host that answers no and a host that doesn't answer look the same to the caller.
  return can && can->asBool();
}

bool ZTNative::isShowMovieReword() {
  std::optional<Value> showing = callHost(hm::kIsShowMovieReword);
  return showing && showing->asBool();
}

void ZTNative::requestMovieReword(int type, double amount) {
  callHost(hm::kRequestMovieReword, {Value(type), Value(amount)});
}

void ZTNative::requestMovieReword(int type, int min, int max) {
  double amount = Common::getInstance().rand(min, max);
  if (type == ztMovieRewordTypeCoin) {
    std::string baseText =
        engine::UserDefault::getInstance().getString(UserDefaultKeys::kMovieRewordCoinBase);
    // For example, a draw of 3 on a base of 150 asks for 450.
    amount *= Bigint(baseText).toDouble();
    // Infinity and NaN can't be made whole, so they skip the conversion and fall through to the
    // check below, which also refuses negative amounts.
    if (std::isfinite(amount)) amount = Bigint::fromDouble(amount).toDouble();
  }
  if (!std::isfinite(amount) || amount < 0) {
    engine::logWarning("rewarded video: reward of type " + std::to_string(type) +
                       " is not a usable amount; no video requested");
    return;
  }
  requestMovieReword(type, amount);
}

float ZTNative::getDensity() {
  std::optional<Value> density = callHost(hm::kGetDensity);
  return density ? static_cast<float>(density->asDouble()) : 1.0f;
}

void ZTNative::setLocalNotification(const std::string& text, int delaySeconds, int id) {
  callHost(hm::kSetLocalNotification, {Value(text), Value(delaySeconds), Value(id)});
}

void ZTNative::cancelLocalNotification(int id) {
  callHost(hm::kCancelLocalNotification, {Value(id)});
}

void ZTNative::setPurchaseHandler(std::function<void(int productId)> handler) {
  // Wrapped in the lambda below, an empty function would pass for an installed handler and throw
  // std::bad_function_call when a purchase arrived, so a removal is passed on as null.
  if (!handler) {
    HostBridge::getInstance().setPurchaseHandler(nullptr);
    return;
  }
  HostBridge::getInstance().setPurchaseHandler(
      [handler = std::move(handler)](const std::string& text) {
        handler(engine::parseLeadingInt(text));
      });
}

void ZTNative::setMovieRewordHandler(std::function<void(int type, double amount)> handler) {
  HostBridge::getInstance().setMovieRewordHandler(std::move(handler));
}
