// The help page (page 9) in a running main scene with the desktop host: the
// desktop cannot show a web page inside the game, so the screen asks the
// host to open the page in the browser, says so, and can ask again. The host
// opens only web addresses.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/HostBridge.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/MenuItem.h"
#include "frame/Settings.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/screens/PanelListFixture.h"
#include "host/DesktopHost.h"
#include "shop/HelpLayer.h"

namespace {

using screen_test::firstBelow;
using screen_test::shows;

constexpr const char* kHelpUrl = "http://help.zentrel.example/apps/zentrel_android/help.html";

class HelpLayerTest : public PanelListTest {
 protected:
  void SetUp() override {
    // As the opening does at the first start, the host's version is on
    // record, so no present for an update covers the screen.
    MainSceneFixture::SetUp();
    engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion,
                                                 ZTNative::getVersionString());
    startGame();
    step(0.5);
  }
  // Page 9 opens from the help button of the status bar.
  HelpLayer* openHelp() {
    engine::Node* item = firstBelow(scene(), [](engine::Node* n) {
      auto* image = dynamic_cast<engine::ImageItem*>(n);
      return image && shows(image->getNormalImage(), "btn_gohelp.png");
    });
    if (!item) {
      ADD_FAILURE() << "no help button";
      return nullptr;
    }
    tap(item->getParent()->toWorld(item->getPosition()));
    stepFrames(1);
    return find<HelpLayer>(HelpLayer::kTag);
  }
  static const std::vector<std::string>& opened() {
    return DesktopHost::getInstance().openedUrls();
  }
};

TEST_F(HelpLayerTest, OpeningThePageAsksTheHostOnceAndTheButtonAsksAgain) {
  HelpLayer* help = openHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeHelp);
  EXPECT_TRUE(shows(help->frame(), "bord_bg.png"));
  EXPECT_THAT(opened(), testing::ElementsAre(kHelpUrl));
  ASSERT_NE(help->message(), nullptr);
  EXPECT_EQ(help->message()->getText(), "ヘルプページをブラウザで開きました。");
  EXPECT_TRUE(help->message()->isVisible());

  // Time passing opens nothing more; the button does, at every tap.
  step(3.0);
  EXPECT_EQ(opened().size(), 1u);
  ASSERT_NE(help->againButton(), nullptr);
  EXPECT_TRUE(firstBelow(help->againButton(), [](engine::Node* n) {
    auto* label = dynamic_cast<engine::Label*>(n);
    return label && label->getText() == "もう一度開く";
  }));
  screen_test::tapNode(help->againButton());
  screen_test::tapNode(help->againButton());
  EXPECT_THAT(opened(), testing::ElementsAre(kHelpUrl, kHelpUrl, kHelpUrl));

  // Opening the page that is open does nothing; leaving and coming back
  // opens it once more.
  openHelp();
  EXPECT_EQ(opened().size(), 3u);
  openByTab(1);
  EXPECT_EQ(find(HelpLayer::kTag), nullptr);
  ASSERT_NE(openHelp(), nullptr);
  EXPECT_EQ(opened().size(), 4u);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

struct HostCase {
  const char* name;
  const char* host;
  const char* url;  // "" when the setting is refused
};

const HostCase kHosts[] = {
    {"Name", "help.example.jp", "http://help.example.jp/apps/zentrel_android/help.html"},
    {"NameAndPort", "127.0.0.1:8080", "http://127.0.0.1:8080/apps/zentrel_android/help.html"},
    {"Empty", "", ""},
    {"AScheme", "file:///etc/passwd", ""},
    {"APath", "evil.example/x?", ""},
    {"ASpace", "help.example.jp --new-window", ""},
    {"AnOption", "-help.example.jp", ""},
    {"ABadPort", "help.example.jp:80a", ""},
};

class HelpHostTest : public HelpLayerTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HelpHostTest, TheAddressIsPlainHttpOnTheConfiguredHostOrNothing) {
  const HostCase& c = GetParam();
  Settings::getInstance().setForTesting(HelpLayer::kHostSetting, engine::Value(c.host));
  EXPECT_EQ(HelpLayer::helpPageUrl(), c.url);
  HelpLayer* help = openHelp();
  ASSERT_NE(help, nullptr) << "the screen opens either way";
  if (*c.url) {
    EXPECT_THAT(opened(), testing::ElementsAre(c.url));
    EXPECT_NE(help->message(), nullptr);
  } else {
    // Nothing reaches the host; the screen stays empty, as an unreachable
    // page leaves it.
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(help->message(), nullptr);
    EXPECT_EQ(help->againButton(), nullptr);
    EXPECT_EQ(countLogged("is no host name"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, HelpHostTest, ::testing::ValuesIn(kHosts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpLayerTest, TheHostRefusesEveryAddressButTheWebsWithALogLine) {
  namespace hm = engine::host_methods;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://help.example.jp/",
                          "mailto:help@example.jp"}) {
    SCOPED_TRACE(url);
    engine::HostBridge::getInstance().call(hm::kOpenWebBrowser, {engine::Value(url)});
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(logged(std::string("refused to open \"") + url + "\""));
  }
  engine::HostBridge::getInstance().call(hm::kOpenWebBrowser, {engine::Value(kHelpUrl)});
  EXPECT_THAT(opened(), testing::ElementsAre(kHelpUrl));
}

}  // namespace
