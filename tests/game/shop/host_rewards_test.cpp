// The purchase and the rewarded video through the desktop host, as a player
// meets them: the request leaves the game, the host answers on the main
// thread, and the game credits.
#include <gmock/gmock.h>

#include <cmath>

#include "frame/Settings.h"
#include "frame/ZTNative.h"
#include "game/shop/ShopFixture.h"
#include "host/DesktopHost.h"
#include "shop/MovieReword.h"
#include "state/AppDataKeys.h"

namespace {

class HostRewardsTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    DesktopHost::install();
    start();
  }
};

TEST_F(HostRewardsTest, SandboxPurchaseCreditsTheJewels) {
  ZTNative::requestPurchasing(3);
  EXPECT_EQ(DesktopHost::getInstance().purchases(), std::vector<std::string>{"3"});
  drain();
  EXPECT_EQ(gem(), "1200");
  EXPECT_EQ(useCount(3), 1);
}

TEST_F(HostRewardsTest, FinishedVideoCreditsGoldAndLocksTheGoldVideo) {
  Settings::getInstance().setForTesting("movie_reward_key",
                                        engine::Value("m5c0d7e1f93a2b64c8e05f1d7a39b26ce"));
  ZTNative::setMovieReword();
  setCoinBase("100");
  ASSERT_TRUE(MovieReword::currentButtonState(ztMovieRewordTypeCoin).enabled);

  MovieReword::requestVideo(ztMovieRewordTypeCoin);
  ASSERT_TRUE(DesktopHost::getInstance().isShowMovieReword());
  drain();
  EXPECT_EQ(coin(), "10000000000");  // the video is still playing

  clock().advance(3);
  drain();  // the host finds the video over and posts the reward
  drain();  // the reward reaches the game
  double credited = (app().getCoin() - Bigint(10000000000)).toDouble();
  EXPECT_TRUE(credited >= 5000 && credited <= 10000 && std::fmod(credited, 100) == 0) << credited;
  EXPECT_EQ(app().getValue(AppDataKeys::kMovieCoinSec).asInt(), now());
  ASSERT_EQ(DesktopHost::getInstance().alerts().size(), 1u);
  const HostAlert& alert = DesktopHost::getInstance().alerts()[0];
  EXPECT_EQ(alert.title, "報酬獲得");
  EXPECT_THAT(alert.message, testing::EndsWith("Kゴールド獲得しました。"));
  EXPECT_FALSE(MovieReword::currentButtonState(ztMovieRewordTypeCoin).enabled);
  EXPECT_TRUE(MovieReword::currentButtonState(ztMovieRewordTypeGem).enabled);
}

}  // namespace
