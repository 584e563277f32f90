/*
 * Turns the host setting into a page address and passes it to the desktop browser, adding a
 * message and a repeat button only if the first attempt had an address. Both init and later taps
 * go through openPage, which reads the setting afresh, so a changed setting takes effect on the
 * next tap. The address is put together only after the host text has passed isHostName.
 */
#include "shop/HelpLayer.h"

#include <utility>

#include "engine/core/Log.h"
#include "frame/GameLabel.h"
#include "frame/Settings.h"
#include "frame/Sound.h"
#include "frame/ZTNative.h"

namespace {

constexpr float kMessageSize = 11.0f;
constexpr float kMessageY = 25.0f;  // from the screen's centre
constexpr const char* kAgainButton = "btn_1.png";
constexpr float kAgainY = -35.0f;
constexpr float kAgainSize = 9.0f;
constexpr float kAgainScale = 1.4f;

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

std::unique_ptr<HelpLayer> HelpLayer::create(MainScene* scene) {
  (void)scene;
  auto layer = std::make_unique<HelpLayer>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool HelpLayer::isHostName(std::string_view host) {
  // Without a colon, find gives npos and substr takes the whole text as the name. "pc-1:8080"
  // splits into "pc-1" and "8080"; a second colon would land in the port and fail its digit check.
  const size_t colon = host.find(':');
  std::string_view name = host.substr(0, colon);
  if (name.empty() || name.front() == '-' || name.front() == '.') return false;
  for (char c : name) {
    if (!isHostCharacter(c)) return false;
  }
  if (colon == std::string_view::npos) return true;
  std::string_view port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string HelpLayer::helpPageUrl() {
  const std::string host = Settings::getInstance().getString(kHostSetting);
  if (!isHostName(host)) return "";
  return "http://" + host + kPath;
}

bool HelpLayer::openPage() {
  const std::string url = helpPageUrl();
  if (url.empty()) {
    engine::logWarning(std::string("help: the setting \"") + kHostSetting +
                       "\" is no host name; the help page is not opened");
    return false;
  }
  ZTNative::openWebBrowser(url);
  return true;
}

bool HelpLayer::init() {
  if (!initSubScreen(kTag)) return false;
  // Having no address still counts as a successful init: create returns the layer, but message()
  // and againButton() stay null.
  if (!openPage()) return true;

  auto message = game_label::make(kOpenedText, kMessageSize);
  message->setPosition(0.0f, kMessageY);
  message_ = addChild(std::move(message));

  auto again = engine::Button::create(kAgainButton);
  again->setScale(kAgainScale);
  again->setPosition(0.0f, kAgainY);
  again->setClickCallback([this](engine::Button*) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    openPage();
  });
  const engine::Size size = again->getContentSize();
  auto text = game_label::make(kAgainText, kAgainSize);
  text->setPosition(size.width / 2, size.height / 2);
  again->addChild(std::move(text));
  again_ = addChild(std::move(again));
  return true;
}
