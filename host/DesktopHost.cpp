/*
 * Connects the host methods the game calls to the desktop's stores and sandbox services. install()
 * first runs start(), which builds the stores and the video, and then registerMethods(), whose
 * lambdas unpack the bridge's argument vector and forward it to the private methods. Those keep
 * the request in a vector, a store or the video. Results that come after the call, a purchase
 * confirmation or a video reward, travel back through HostBridge's deliver functions and not as
 * return values.
 */
#include "host/DesktopHost.h"

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "host/UrlOpener.h"

namespace hm = engine::host_methods;
using engine::Value;
using engine::ValueVector;

DesktopHost& DesktopHost::getInstance() {
  return engine::Singleton<DesktopHost>::instance();
}

DesktopHost& DesktopHost::install(const DesktopHostOptions& options) {
  DesktopHost& host = getInstance();
  // The stores and the video must exist before the methods are registered, because several
  // handlers use notifications_ and video_ without a null check.
  host.start(options);
  host.registerMethods();
  return host;
}

void DesktopHost::start(const DesktopHostOptions& options) {
  options_ = options;
  std::string dir = engine::Files::getInstance().writableDir() + "host/";
  userIds_ = std::make_unique<UserIdStore>(dir + "user_id");
  notifications_ = std::make_unique<NotificationStore>(dir + "notifications.plist");
  // Shared, because the video's queued checks hold it weakly. Replacing it here lets the checks of
  // an earlier video find nothing, so a video cut off by a second install() pays no reward.
  video_ = std::make_shared<SandboxVideo>(options.videoSeconds);
  alerts_.clear();
  openedUrls_.clear();
  // orderCount_ is not reset with the lists, so order numbers go on rising when the host is
  // installed again in the same process.
  purchases_.clear();
  confirmations_.clear();
}

void DesktopHost::registerMethods() {
  // The bridge has already checked the arguments against each signature.
  // The bridge and the host live equally long (both process singletons), so
  // the methods may hold the host itself.
  auto& bridge = engine::HostBridge::getInstance();
  // The user id file is read at the first such call, not when the host is installed.
  bridge.registerMethod(hm::kGetUUID, [this](const ValueVector&) { return Value(userId()); });
  bridge.registerMethod(hm::kGetVersionString,
                        [](const ValueVector&) { return Value(ZENTREL_VERSION); });
  bridge.registerMethod(hm::kStartPurchase, [this](const ValueVector& args) {
    startPurchase(args[0].asString());
    return Value();
  });
  bridge.registerMethod(hm::kOpenWebBrowser, [this](const ValueVector& args) {
    openWebBrowser(args[0].asString());
    return Value();
  });
  bridge.registerMethod(hm::kShowAlert, [this](const ValueVector& args) {
    // The bridge's argument order must match the member order of HostAlert: title, message,
    // button.
    showAlert({args[0].asString(), args[1].asString(), args[2].asString()});
    return Value();
  });
  bridge.registerMethod(hm::kSetMovieReword, [this](const ValueVector& args) {
    setMovieReword(args[0].asString());
    return Value();
  });
  bridge.registerMethod(hm::kCanMovieReword,
                        [this](const ValueVector&) { return Value(video_->canShow()); });
  bridge.registerMethod(hm::kIsShowMovieReword,
                        [this](const ValueVector&) { return Value(video_->isShowing()); });
  bridge.registerMethod(hm::kRequestMovieReword, [this](const ValueVector& args) {
    requestMovieReword(args[0].asInt(), args[1].asDouble());
    return Value();
  });
  bridge.registerMethod(hm::kGetDensity, [](const ValueVector&) { return Value(2.0); });
  bridge.registerMethod(hm::kSetLocalNotification, [this](const ValueVector& args) {
    setLocalNotification(args[0].asString(), args[1].asInt(), args[2].asInt());
    return Value();
  });
  bridge.registerMethod(hm::kCancelLocalNotification, [this](const ValueVector& args) {
    cancelLocalNotification(args[0].asInt());
    return Value();
  });
}

// Returns a reference, so the empty answer given before start() has to be a static that outlives
// the call.
const std::string& DesktopHost::userId() {
  static const std::string kNone;
  return userIds_ ? userIds_->get() : kNone;
}

const std::map<int, LocalNotification>& DesktopHost::notifications() const {
  static const std::map<int, LocalNotification> kNone;
  return notifications_ ? notifications_->all() : kNone;
}

void DesktopHost::tick() {
  if (video_) video_->update();
}

void DesktopHost::startPurchase(const std::string& text) {
  // The sandbox store takes every order; the confirmation reaches the game
  // at the next drain of the main-thread queue, as a real store's would.
  // Each order carries its own identity after the product number, as a real
  // store's receipt does, so that the game credits a repeated confirmation
  // once.
  purchases_.push_back(text);
  // With text "3", clock 1700000000 and orderCount_ 0 the order is "3#sandbox-1700000000-1". The
  // counter tells apart orders within one second; the time tells apart orders of different runs,
  // where the counter begins again.
  const std::string order = text + "#sandbox-" +
                            std::to_string(engine::Clock::current().nowSeconds()) + "-" +
                            std::to_string(++orderCount_);
  engine::logInfo("host: sandbox store confirmed product \"" + url_opener::printable(text) + "\"");
  // Recorded before delivery, so confirmations() already lists the order when the game hears of
  // it.
  confirmations_.push_back(order);
  engine::HostBridge::deliverPurchased(order);
}

void DesktopHost::openWebBrowser(const std::string& url) {
  // Checked before recording, so a refused URL does not appear in openedUrls().
  if (!url_opener::isAllowedUrl(url)) {
    engine::logWarning("host: refused to open \"" + url_opener::printable(url) + "\"");
    return;
  }
  openedUrls_.push_back(url);
  if (options_.openUrls) {
    url_opener::openExternally(url);
  } else {
    // The URL needs no printable() here: isAllowedUrl() has already ruled out control characters.
    engine::logInfo("host: would open " + url);
  }
}

void DesktopHost::showAlert(HostAlert alert) {
  engine::logInfo("host: alert \"" + url_opener::printable(alert.title) +
                  "\": " + url_opener::printable(alert.message) + " [" +
                  url_opener::printable(alert.button) + "]");
  // Moved from last, since the log line above still reads the alert's texts.
  alerts_.push_back(std::move(alert));
}

void DesktopHost::setMovieReword(const std::string& key) {
  // The key is only tested for being empty. An empty one also withdraws an earlier registration,
  // but a video already playing still finishes and pays, as update() does not look at the
  // registration.
  video_->setRegistered(!key.empty());
  engine::logInfo(key.empty() ? "host: video service refused an empty key"
                              : "host: video service registered");
}

void DesktopHost::requestMovieReword(int type, double amount) {
  // The result of play() is dropped, so the game gets the same empty value whether or not a video
  // started.
  video_->play(type, amount);
}

void DesktopHost::setLocalNotification(const std::string& text, int delaySeconds, int id) {
  // A negative delay counts as zero: -5 at time 1000 is due at 1000. The sum is made in 64 bits.
  int64_t delay = delaySeconds < 0 ? 0 : delaySeconds;
  int64_t due = engine::Clock::current().nowSeconds() + delay;
  notifications_->schedule(id, text, due);
  engine::logInfo("host: notification " + std::to_string(id) + " due at " + std::to_string(due) +
                  ": " + text);
}

void DesktopHost::cancelLocalNotification(int id) {
  if (notifications_->cancel(id)) {
    engine::logInfo("host: notification " + std::to_string(id) + " cancelled");
  }
}
