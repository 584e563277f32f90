// The desktop host activity: answers every host method the game calls
// through the bridge, in place of a phone's activity.
//
// install() registers the methods (again replacing any earlier ones) and
// starts the host afresh from the writable directory: the persistent user
// id in "host/user_id", the notifications in "host/notifications.plist".
// Purchases go to a sandbox store that confirms at once, each confirmation
// naming its order ("3#sandbox-<time>-<n>"); the rewarded
// "video" plays for options.videoSeconds on the engine clock; alerts are
// logged (the window draws them as popups); URLs are opened only for the
// allowed schemes and only when options.openUrls is set, otherwise recorded
// and logged. The rewarded-video service key is never logged or kept.
//
// Everything here runs on the main thread. The accessors show what the host
// was asked, for tests and for the launcher's popups.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "host/NotificationStore.h"
#include "host/SandboxVideo.h"
#include "host/UserIdStore.h"

struct DesktopHostOptions {
  // Hand allowed URLs to the desktop's browser; off when headless.
  bool openUrls = false;
  // How long a rewarded video plays, in engine-clock seconds.
  double videoSeconds = 3.0;
};

struct HostAlert {
  std::string title;
  std::string message;
  std::string button;
};

class DesktopHost {
 public:
  static DesktopHost& install(const DesktopHostOptions& options = {});
  static DesktopHost& getInstance();

  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  const std::string& userId();
  const std::vector<HostAlert>& alerts() const { return alerts_; }
  // Allowed URLs, whether opened or only recorded.
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // Product texts the sandbox store confirmed.
  const std::vector<std::string>& purchases() const { return purchases_; }
  // The confirmations sent back, each with its order, in order.
  const std::vector<std::string>& confirmations() const { return confirmations_; }
  const std::map<int, LocalNotification>& notifications() const;
  bool isMovieRewordRegistered() const { return video_ && video_->isRegistered(); }
  bool isShowMovieReword() const { return video_ && video_->isShowing(); }

  // Ends a video whose time is up; the host also checks at every drain of
  // the main-thread queue.
  void tick();

 private:
  friend class engine::Singleton<DesktopHost>;
  DesktopHost() = default;

  void start(const DesktopHostOptions& options);
  void registerMethods();

  void startPurchase(const std::string& text);
  void openWebBrowser(const std::string& url);
  void showAlert(HostAlert alert);
  void setMovieReword(const std::string& key);
  void requestMovieReword(int type, double amount);
  void setLocalNotification(const std::string& text, int delaySeconds, int id);
  void cancelLocalNotification(int id);

  DesktopHostOptions options_;
  std::unique_ptr<UserIdStore> userIds_;
  std::unique_ptr<NotificationStore> notifications_;
  std::shared_ptr<SandboxVideo> video_;
  std::vector<HostAlert> alerts_;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> purchases_;
  std::vector<std::string> confirmations_;
  unsigned orderCount_ = 0;  // orders confirmed in this run
};
