// The version-up present is for players who update from a version before
// 1.0.6. The desktop build reports its own version to the game, so that
// version must itself end the present: otherwise every start would bring it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/FirstLoadingScene.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "shop/VersionUpPresentLayer.h"
#include "state/AppData.h"

namespace {

constexpr const char* kDue = "version-up present is due";

class VersionPresentTest : public MainSceneFixture {
 protected:
  static std::string recorded() {
    return engine::UserDefault::getInstance().getString(UserDefaultKeys::kCurrentAppVersion);
  }
  // A later start of the game on the same data: a fresh main scene.
  void startAgain() {
    showMainScene();
    step(1.1);
    if (present()) ++presentsShown_;
  }
  VersionUpPresentLayer* present() const {
    return dynamic_cast<VersionUpPresentLayer*>(screen_test::firstBelow(
        scene(), [](engine::Node* n) { return dynamic_cast<VersionUpPresentLayer*>(n); }));
  }
  static std::string gem() { return AppData::getInstance().getGem().toString(); }

  int presentsShown_ = 0;
};

TEST_F(VersionPresentTest, TheDesktopHostReportsAVersionThatEndsThePresent) {
  startStores();
  const std::string version = ZTNative::getVersionString();
  EXPECT_EQ(version, ZENTREL_VERSION);
  std::string digits = version;
  std::erase(digits, '.');
  EXPECT_GE(std::stol(digits), 106) << version;
}

TEST_F(VersionPresentTest, AFreshInstallNeverReceivesIt) {
  // The first start shows the opening, which records the host's version.
  startStores();
  engine::SceneRunner::getInstance().runFirst(FirstLoadingScene::createScene());
  stepFrames(1);
  EXPECT_EQ(recorded(), ZTNative::getVersionString());
  for (int start = 0; start < 4; ++start)
    startAgain();
  EXPECT_FALSE(logged(kDue));
  EXPECT_EQ(presentsShown_, 0);
  EXPECT_EQ(gem(), "0");
  EXPECT_EQ(recorded(), ZTNative::getVersionString());
}

TEST_F(VersionPresentTest, AnUpdateFromAnOlderVersionReceivesItOnce) {
  engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion, "1.0.5");
  startStores();
  startAgain();
  EXPECT_EQ(countLogged(kDue), 1u);
  EXPECT_EQ(recorded(), ZTNative::getVersionString());
  VersionUpPresentLayer* popup = present();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->yesButton(), nullptr);
  screen_test::tapNode(popup->yesButton());
  step(0.5);
  EXPECT_EQ(gem(), "100");
  EXPECT_EQ(present(), nullptr);

  for (int start = 0; start < 3; ++start)
    startAgain();
  EXPECT_EQ(countLogged(kDue), 1u);
  EXPECT_EQ(presentsShown_, 1);
  EXPECT_EQ(gem(), "100");
}

}  // namespace
