// The help sub-screen of menu page 9 (tag 508). The help page lives on the
// help server; the desktop cannot embed a web page in the game's window, so
// the screen hands the page to the desktop's browser through the host
// (ZTNative::openWebBrowser) and says so, with a button to open it again.
//
// Contract:
// - create() initialises the sub-screen (frame "bord_bg.png") and asks the
//   host, once, to open helpPageUrl(). When it was asked, the screen shows
//   "ヘルプページをブラウザで開きました。" and the button "もう一度開く",
//   which asks again (with the touch sound) on every tap.
// - helpPageUrl() is plain HTTP on the host of the setting "help_page_host"
//   with the fixed path "/apps/zentrel_android/help.html". A host setting
//   that is empty or is not a host name (letters, digits, "." and "-", an
//   optional ":port") gives "": nothing is opened, one log line is written
//   and the screen stays empty, as it does when the page cannot be loaded.
// - The host itself refuses any address but http and https.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "battle/SubScreenLayer.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"

class MainScene;

class HelpLayer : public SubScreenLayer {
 public:
  static constexpr int kTag = 508;
  static constexpr const char* kHostSetting = "help_page_host";
  static constexpr const char* kPath = "/apps/zentrel_android/help.html";
  static constexpr const char* kOpenedText = "ヘルプページをブラウザで開きました。";
  static constexpr const char* kAgainText = "もう一度開く";

  // `scene` is not needed by this screen; it may be null.
  static std::unique_ptr<HelpLayer> create(MainScene* scene);

  // The help page's address from the settings; "" when the host setting is
  // unusable.
  static std::string helpPageUrl();
  static bool isHostName(std::string_view host);

  // Asks the host to open the help page; false when there is no address.
  bool openPage();

  engine::Label* message() const { return message_; }
  engine::Button* againButton() const { return again_; }

 private:
  bool init();

  engine::Label* message_ = nullptr;  // children
  engine::Button* again_ = nullptr;
};
