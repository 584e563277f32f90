/*
 * Connects the game with its host in both directions. Outgoing calls look up a method by name and
 * signature text, check the arguments against that signature, run the method and convert its
 * answer to the declared kind. Incoming callbacks are dropped while muted, otherwise posted to the
 * main thread queue, where the run methods show them to the observer and then pass them to the
 * handler. One mutex guards the shared state; methods, handlers and the observer are copied under
 * it and run after it is released, so they may call the bridge again without a deadlock.
 */
#include "engine/core/HostBridge.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/event/MainThreadQueue.h"

namespace engine {
namespace {

enum class Kind { Text, Int, Bool, Double, Float, Void };

struct Signature {
  std::vector<Kind> args;
  Kind result = Kind::Void;
};

// Void is accepted only as a result: "(V)V" does not parse, "()V" does.
std::optional<Kind> parseKind(std::string_view token, bool isResult) {
  if (token == "String") return Kind::Text;
  if (token == "I") return Kind::Int;
  if (token == "Z") return Kind::Bool;
  if (token == "D") return Kind::Double;
  if (token == "F") return Kind::Float;
  if (token == "V" && isResult) return Kind::Void;
  return std::nullopt;
}

// "(String,I)V" -> {Text, Int} and Void; nullopt for anything else.
std::optional<Signature> parseSignature(std::string_view text) {
  if (text.empty() || text.front() != '(') return std::nullopt;
  size_t close = text.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  Signature signature;
  // For "(String,I)V" the closing bracket is at 9, so this takes the 8 characters "String,I". The
  // loop reads "String", drops 7 characters with the comma, then reads "I" and stops. "()V" leaves
  // nothing here and gives no arguments.
  std::string_view args = text.substr(1, close - 1);
  while (!args.empty()) {
    size_t comma = args.find(',');
    std::optional<Kind> kind = parseKind(args.substr(0, comma), false);
    if (!kind) return std::nullopt;
    signature.args.push_back(*kind);
    if (comma == std::string_view::npos) break;
    args.remove_prefix(comma + 1);
    // Without this check "(I,)V" would pass as one argument, because the loop ends on empty text.
    if (args.empty()) return std::nullopt;  // trailing comma
  }
  // The whole rest must be one token, so "()VX" and "()" are refused.
  std::optional<Kind> result = parseKind(text.substr(close + 1), true);
  if (!result) return std::nullopt;
  signature.result = *result;
  return signature;
}

// Kinds must match exactly, with no conversion: an integer passed for "D" is refused. "D" and "F"
// both take a double value.
bool argumentFits(Kind kind, const Value& value) {
  switch (kind) {
    case Kind::Text: return value.kind() == Value::Type::String;
    case Kind::Int: return value.kind() == Value::Type::Integer;
    case Kind::Bool: return value.kind() == Value::Type::Boolean;
    case Kind::Double:
    case Kind::Float: return value.kind() == Value::Type::Double;
    case Kind::Void: return false;
  }
  return false;
}

bool argumentsFit(const Signature& signature, const ValueVector& args) {
  if (args.size() != signature.args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!argumentFits(signature.args[i], args[i])) return false;
  }
  return true;
}

// The host's answer in the declared kind; nullopt for a number that is not
// finite, which no caller could use.
std::optional<Value> resultAs(Kind kind, const Value& result) {
  switch (kind) {
    case Kind::Text: return Value(result.asString());
    case Kind::Int: return Value(result.asInt());
    case Kind::Bool: return Value(result.asBool());
    case Kind::Double:
    case Kind::Float: {
      double v = result.asDouble();
      if (!std::isfinite(v)) return std::nullopt;
      return Value(v);
    }
    // An empty value, not nullopt, so the caller can tell a void method that ran from a call that
    // failed.
    case Kind::Void: return Value();
  }
  return std::nullopt;
}

std::string describe(std::string_view name, std::string_view signature) {
  return std::string(name) + std::string(signature);
}

}  // namespace

HostBridge& HostBridge::getInstance() {
  return Singleton<HostBridge>::instance();
}

bool HostBridge::registerMethod(std::string_view name, std::string_view signature, Method method) {
  // Refusing a signature that does not parse is what lets call() dereference the parsed signature
  // unchecked.
  if (name.empty() || !method || !parseSignature(signature)) {
    logWarning("host bridge: refused to register " + describe(name, signature));
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto [first, last] = methods_.equal_range(name);
  for (auto it = first; it != last; ++it) {
    // One name may hold several signatures side by side. The same pair again replaces the method
    // in place, so there is at most one entry per pair.
    if (it->second.signature == signature) {
      it->second.method = std::move(method);
      return true;
    }
  }
  methods_.emplace(std::string(name), Entry{std::string(signature), std::move(method)});
  return true;
}

void HostBridge::unregisterMethod(std::string_view name, std::string_view signature) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto [first, last] = methods_.equal_range(name);
  for (auto it = first; it != last; ++it) {
    if (it->second.signature == signature) {
      // Erasing invalidates the iterator, so the loop must end here; registration allows no second
      // match.
      methods_.erase(it);
      return;
    }
  }
}

void HostBridge::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  methods_.clear();
  // Emptied too, so a mismatch already reported can be logged again after a clear.
  reportedMismatches_.clear();
}

bool HostBridge::hasMethod(std::string_view name, std::string_view signature) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto [first, last] = methods_.equal_range(name);
  for (auto it = first; it != last; ++it) {
    if (it->second.signature == signature) return true;
  }
  return false;
}

// Returns nullopt for an unknown method, arguments that do not fit, an exception or an unusable
// result. Exceptions thrown by the method stop here and are logged, so they do not reach the
// caller.
std::optional<Value> HostBridge::call(std::string_view name, std::string_view signature,
                                      const ValueVector& args) {
  Method method;
  bool nameKnown = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto [first, last] = methods_.equal_range(name);
    nameKnown = first != last;
    for (auto it = first; it != last; ++it) {
      // Copied, so the method stays alive during the call even if another thread unregisters it.
      if (it->second.signature == signature) method = it->second.method;
    }
  }
  if (!method) {
    // An unknown name returns nullopt without a log line; a known name with another signature is
    // more likely a mistake and is reported.
    if (nameKnown) noteMismatch(name, signature);
    return std::nullopt;
  }
  // The signature parsed when the method was registered, so it parses here.
  Signature parsed = *parseSignature(signature);
  if (!argumentsFit(parsed, args)) {
    logWarning("host bridge: arguments do not fit " + describe(name, signature));
    return std::nullopt;
  }
  Value result;
  try {
    result = method(args);
  } catch (const std::exception& e) {
    logError("host bridge: " + describe(name, signature) + " failed: " + e.what());
    return std::nullopt;
  } catch (...) {
    logError("host bridge: " + describe(name, signature) + " failed");
    return std::nullopt;
  }
  std::optional<Value> converted = resultAs(parsed.result, result);
  if (!converted) logWarning("host bridge: unusable result from " + describe(name, signature));
  return converted;
}

void HostBridge::noteMismatch(std::string_view name, std::string_view signature) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The set takes each pair once, so a call repeated every frame logs a single line.
    if (!reportedMismatches_.emplace(std::string(name), std::string(signature)).second) return;
  }
  logWarning("host bridge: " + std::string(name) + " has no signature " + std::string(signature));
}

bool HostBridge::dropWhenMuted() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!muted_) return false;
  // One line per muting, however many callbacks are dropped; setHostCallbacksMuted() resets the
  // flag.
  if (!reportedMuted_) {
    reportedMuted_ = true;
    logInfo("host bridge: callbacks from the host are muted; the recorded ones are delivered");
  }
  return true;
}

void HostBridge::deliverPurchased(std::string text) {
  // Muting is checked on arrival, not on delivery: a callback already queued still runs after
  // muting begins.
  if (getInstance().dropWhenMuted()) return;
  MainThreadQueue::getInstance().post(
      [text = std::move(text)] { HostBridge::getInstance().runPurchased(text); });
}

void HostBridge::deliverMovieReword(int type, double amount) {
  if (getInstance().dropWhenMuted()) return;
  MainThreadQueue::getInstance().post(
      [type, amount] { HostBridge::getInstance().runMovieReword(type, amount); });
}

void HostBridge::setPurchaseHandler(PurchaseHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  purchaseHandler_ = std::move(handler);
}

void HostBridge::setMovieRewordHandler(MovieRewordHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  movieRewordHandler_ = std::move(handler);
}

void HostBridge::setCallbackObserver(std::function<void(const HostCallback&)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

void HostBridge::setHostCallbacksMuted(bool muted) {
  std::lock_guard<std::mutex> lock(mutex_);
  muted_ = muted;
  reportedMuted_ = false;
}

void HostBridge::observe(const HostCallback& callback) {
  std::function<void(const HostCallback&)> observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observer = observer_;
  }
  if (observer) observer(callback);
}

// Runs a recorded callback at once, past both the mute check and the queue, so recorded callbacks
// get through while the host's own are dropped.
void HostBridge::runCallback(const HostCallback& callback) {
  if (callback.kind == HostCallback::Kind::Purchased) {
    runPurchased(callback.text);
  } else {
    runMovieReword(callback.type, callback.amount);
  }
}

void HostBridge::runPurchased(const std::string& text) {
  // Observed before the handler is looked up, so the observer also sees purchases that are then
  // dropped.
  observe({HostCallback::Kind::Purchased, text, 0, 0});
  PurchaseHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handler = purchaseHandler_;
  }
  if (!handler) {
    logWarning("host bridge: purchase \"" + text + "\" dropped, no handler");
    return;
  }
  handler(text);
}

void HostBridge::runMovieReword(int type, double amount) {
  observe({HostCallback::Kind::MovieReword, {}, type, amount});
  // A reward is a credit: an amount that is not a finite, non-negative number
  // would corrupt the balance it is added to.
  if (!std::isfinite(amount) || amount < 0) {
    logWarning("host bridge: video reward of type " + std::to_string(type) +
               " with unusable amount dropped");
    return;
  }
  MovieRewordHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handler = movieRewordHandler_;
  }
  if (!handler) {
    logWarning("host bridge: video reward of type " + std::to_string(type) +
               " dropped, no handler");
    return;
  }
  handler(type, amount);
}

}  // namespace engine
