// The native-call bridge between the game and the host activity around it.
//
// The host registers its methods under a name and a signature text such as
// "(String,I,I)V": argument kinds in brackets, then the result kind (String
// text, I 32-bit integer, Z boolean, D double, F float carried as a double,
// V nothing). The game calls a method by the same name and signature; a
// method that is not registered, or is registered with another signature,
// is missing and call() returns nullopt, so the caller falls back to its
// default. Arguments that do not match the signature are refused the same
// way (logged), and a result of the wrong kind is converted to the declared
// kind, so a faulty host degrades to defaults instead of reaching the game.
//
// The host answers asynchronously through deliverPurchased and
// deliverMovieReword. Both may be called from any thread: they only post to
// the main-thread queue, and the handler the game installed runs when the
// queue is drained, on the draining (main) thread. With no handler the
// callback is logged and dropped.
//
// A recorded run watches every callback as it runs (setCallbackObserver); a
// replay mutes the host's own callbacks and runs the recorded ones at their
// recorded moments instead (runCallback).
//
// Registration and calls are safe from any thread; a registered method runs
// on the caller's thread, outside the bridge's lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"

namespace engine {

// The name and signature of one host method; both sides use these constants.
struct HostMethod {
  std::string_view name;
  std::string_view signature;
};

namespace host_methods {
inline constexpr HostMethod kGetUUID{"getUUID", "()String"};
inline constexpr HostMethod kGetVersionString{"getVersionString", "()String"};
inline constexpr HostMethod kStartPurchase{"startPurchase", "(String)V"};
inline constexpr HostMethod kOpenWebBrowser{"openWebBrowser", "(String)V"};
inline constexpr HostMethod kShowAlert{"showAlert", "(String,String,String)V"};
inline constexpr HostMethod kSetMovieReword{"setMovieReword", "(String,Z)V"};
inline constexpr HostMethod kCanMovieReword{"canMovieReword", "()Z"};
inline constexpr HostMethod kIsShowMovieReword{"isShowMovieReword", "()Z"};
inline constexpr HostMethod kRequestMovieReword{"requestMovieReword", "(I,D)V"};
inline constexpr HostMethod kGetDensity{"getDensity", "()F"};
inline constexpr HostMethod kSetLocalNotification{"setLocalNotification", "(String,I,I)V"};
inline constexpr HostMethod kCancelLocalNotification{"cancelLocalNotification", "(I)V"};
}  // namespace host_methods

// One asynchronous answer from the host, as the game's handler receives it.
struct HostCallback {
  enum class Kind { Purchased, MovieReword };
  Kind kind = Kind::Purchased;
  std::string text;  // Purchased
  int type = 0;      // MovieReword
  double amount = 0;
};

class HostBridge {
 public:
  using Method = std::function<Value(const ValueVector& args)>;
  using PurchaseHandler = std::function<void(const std::string& text)>;
  using MovieRewordHandler = std::function<void(int type, double amount)>;

  static HostBridge& getInstance();

  HostBridge(const HostBridge&) = delete;
  HostBridge& operator=(const HostBridge&) = delete;

  // Registers (or replaces) a method. False, with a log line, when the
  // signature text cannot be read or the method is empty.
  bool registerMethod(std::string_view name, std::string_view signature, Method method);
  bool registerMethod(HostMethod id, Method method) {
    return registerMethod(id.name, id.signature, std::move(method));
  }
  void unregisterMethod(std::string_view name, std::string_view signature);
  void clear();
  bool hasMethod(std::string_view name, std::string_view signature) const;

  // Runs a registered method; nullopt when it is missing or the arguments
  // do not fit its signature. The result has the signature's kind (null for
  // V).
  std::optional<Value> call(std::string_view name, std::string_view signature,
                            const ValueVector& args = {});
  std::optional<Value> call(HostMethod id, const ValueVector& args = {}) {
    return call(id.name, id.signature, args);
  }

  // Callbacks from the host, from any thread; see the file comment.
  static void deliverPurchased(std::string text);
  static void deliverMovieReword(int type, double amount);

  // The game's handlers; an empty function removes one.
  void setPurchaseHandler(PurchaseHandler handler);
  void setMovieRewordHandler(MovieRewordHandler handler);

  // Sees each callback on the main thread just before it is handled (or
  // dropped); an empty function removes it.
  void setCallbackObserver(std::function<void(const HostCallback&)> observer);
  // While muted, callbacks the host delivers are dropped with a log line.
  void setHostCallbacksMuted(bool muted);
  // Handles a callback now, on the main thread, as a delivered one is.
  void runCallback(const HostCallback& callback);

 private:
  friend class Singleton<HostBridge>;
  HostBridge() = default;

  struct Entry {
    std::string signature;
    Method method;
  };

  // Runs on the main thread when the queued callback is drained.
  void runPurchased(const std::string& text);
  void runMovieReword(int type, double amount);
  // Logs a wrong-signature call once per name and signature.
  void noteMismatch(std::string_view name, std::string_view signature);
  bool dropWhenMuted();
  void observe(const HostCallback& callback);

  mutable std::mutex mutex_;
  std::multimap<std::string, Entry, std::less<>> methods_;
  std::set<std::pair<std::string, std::string>> reportedMismatches_;
  PurchaseHandler purchaseHandler_;
  MovieRewordHandler movieRewordHandler_;
  std::function<void(const HostCallback&)> observer_;
  bool muted_ = false;
  bool reportedMuted_ = false;
};

}  // namespace engine
