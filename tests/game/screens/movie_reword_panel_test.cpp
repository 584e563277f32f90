// The rewarded-video panel on the list screens that carry it, in a running
// main scene with the desktop host: what each screen's panel shows, and a
// whole video reward through the host's sandbox video — the request on the
// button's release, the credit once, the cool-down counting down on the
// button, and its release by the main scene one second after it ran out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/FramedSubScreen.h"
#include "battle/SubScreens.h"
#include "engine/core/UserDefault.h"
#include "frame/Common.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/screens/PanelListFixture.h"
#include "host/DesktopHost.h"
#include "shop/HostCallbacks.h"
#include "shop/MovieReword.h"
#include "shop/MovieRewordPanel.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"

namespace {

using screen_test::firstBelow;
using screen_test::shows;

constexpr const char* kVideoLine = "今なら動画を見るだけでジュエルやゴールドが手に入ります。";
constexpr const char* kMissionLine = "ミッションを達成して報酬をGetしましょう！";
constexpr const char* kGemOffer = "40個 - 160個を即Get！";
constexpr const char* kCoinFirstText = "50個 - 100個を即Get！";

MovieRewordPanel* panelBelow(engine::Node* root) {
  return static_cast<MovieRewordPanel*>(
      firstBelow(root, [](engine::Node* n) { return dynamic_cast<MovieRewordPanel*>(n); }));
}

struct PanelCase {
  const char* name;
  int tab;  // 0: a screen built here, as the shop will hold the panel
  MovieRewordScreen screen;
  const char* icon;
  const char* line;
};

const PanelCase kPanels[] = {
    {"ItemList", 3, MovieRewordScreen::ItemList, "icon_tab4.png", kVideoLine},
    {"MissionList", 8, MovieRewordScreen::MissionList, "icon_mission.png", kMissionLine},
    {"Shop", 0, MovieRewordScreen::Shop, "icon_tab5.png", kVideoLine},
};

class PanelLookTest : public PanelListTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelLookTest, ShowsTheScreensIconLineAndBothButtons) {
  const PanelCase& c = GetParam();
  engine::Node* screen = nullptr;
  MovieRewordPanel* panel = nullptr;
  if (c.tab != 0) {
    openByTab(c.tab);
    screen = find(subScreenTag(static_cast<ZTMenuType>(MainScene::nowPage)));
    panel = panelBelow(screen);
  } else {
    auto own = FramedSubScreen::create(ZTMenuTypeShop);
    panel = MovieRewordPanel::addTo(*own, c.screen);
    screen = scene()->addChild(std::move(own), 10, 9999);
  }
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->screen(), c.screen);
  const float halfH = screen->getContentSize().height / 2;
  EXPECT_TRUE(shows(panel->icon(), c.icon));
  EXPECT_EQ(panel->icon()->getPosition(), engine::Point(-125.0f, halfH - 42.0f));
  EXPECT_EQ(panel->text()->getText(), c.line);
  EXPECT_TRUE(shows(panel->text()->getParent(), "header_txtbox.png"));
  EXPECT_EQ(panel->text()->getParent()->getPosition(),
            engine::Point(160.0f - 128.0f, halfH - 20.0f));

  engine::Button* gem = panel->button(ztMovieRewordTypeGem);
  engine::Button* coin = panel->button(ztMovieRewordTypeCoin);
  EXPECT_TRUE(shows(gem->getNormalSprite(), "btn_play_1.png"));
  EXPECT_TRUE(shows(coin->getNormalSprite(), "btn_play_2.png"));
  EXPECT_EQ(gem->getPosition(), engine::Point(160.0f - 193.0f, halfH - 55.0f));
  EXPECT_EQ(coin->getPosition(),
            engine::Point(160.0f - 192.0f + gem->getContentSize().width, halfH - 55.0f));
  EXPECT_GT(panel->getLocalZOrder(), 0) << "drawn above the list";

  // No video service registered: both are off and keep their first texts,
  // also after refreshes, and a tap asks for nothing.
  step(2.1);
  EXPECT_FALSE(gem->isEnabled());
  EXPECT_FALSE(coin->isEnabled());
  EXPECT_EQ(panel->buttonLabel(ztMovieRewordTypeGem)->getText(), kGemOffer);
  EXPECT_EQ(panel->buttonLabel(ztMovieRewordTypeCoin)->getText(), kCoinFirstText);
  screen_test::tapNode(gem);
  EXPECT_FALSE(DesktopHost::getInstance().isShowMovieReword());
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelLookTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

struct VideoCase {
  const char* name;
  ztMovieRewordType type;
  int64_t coolDown;
  const char* countdown[3];  // the button's first texts after the reward
};

class PanelVideoTest : public PanelListTest, public ::testing::WithParamInterface<VideoCase> {
 protected:
  void SetUp() override {
    PanelListTest::SetUp();
    installHostCallbacks();
    ZTNative::setMovieReword();
    ASSERT_TRUE(DesktopHost::getInstance().isMovieRewordRegistered());
    // Gold comes only from the video while the battle rests.
    scene()->pauseBattle();
  }

  static const char* timestampKey(ztMovieRewordType type) {
    return type == ztMovieRewordTypeCoin ? AppDataKeys::kMovieCoinSec : AppDataKeys::kMovieGemSec;
  }
  static int64_t rewardTime(ztMovieRewordType type) {
    return AppData::getInstance().getValue(timestampKey(type)).asInt();
  }
  static Bigint balance(ztMovieRewordType type) {
    return type == ztMovieRewordTypeCoin ? AppData::getInstance().getCoin()
                                         : AppData::getInstance().getGem();
  }
  int64_t nowSeconds() { return static_cast<int64_t>(std::floor(clock().now())); }
  static std::string coinBase() {
    return engine::UserDefault::getInstance().getString(UserDefaultKeys::kMovieRewordCoinBase);
  }
  static std::string offer(ztMovieRewordType type) {
    if (type == ztMovieRewordTypeGem) return kGemOffer;
    Common& common = Common::getInstance();
    const Bigint base(coinBase());
    return common.convZtUnit((base * 50).toString()) + " - " +
           common.convZtUnit((base * 100).toString()) + "を即Get！";
  }
};

TEST_P(PanelVideoTest, AVideoPaysOnceAndItsButtonCountsDownUntilTheMainSceneReleasesIt) {
  const VideoCase& c = GetParam();
  const ztMovieRewordType other =
      c.type == ztMovieRewordTypeGem ? ztMovieRewordTypeCoin : ztMovieRewordTypeGem;
  ASSERT_FALSE(coinBase().empty()) << "the stage recorded the gold base";

  // The panel refreshes at half seconds of the clock; the video (3 s) then
  // ends early in a second and the next refresh falls in that same second.
  clock().set(std::floor(clock().now()) + 1.5);
  openByTab(3);
  MovieRewordPanel* panel = panelBelow(find(503));
  ASSERT_NE(panel, nullptr);
  step(1.8);
  engine::Button* button = panel->button(c.type);
  engine::Label* label = panel->buttonLabel(c.type);
  ASSERT_TRUE(button->isEnabled());
  EXPECT_EQ(label->getText(), offer(c.type));
  EXPECT_EQ(panel->buttonLabel(other)->getText(), offer(other));

  // A press alone asks for nothing; the release does.
  auto& touches = engine::TouchDispatcher::getInstance();
  touches.press(0, screen_test::centreOf(button));
  EXPECT_FALSE(DesktopHost::getInstance().isShowMovieReword());
  touches.release(0, screen_test::centreOf(button));
  ASSERT_TRUE(DesktopHost::getInstance().isShowMovieReword());
  const Bigint before = balance(c.type);
  const Bigint otherBefore = balance(other);

  for (int frame = 0; frame < 60 * 5 && balance(c.type) == before; ++frame)
    stepFrames(1);
  const Bigint credited = balance(c.type) - before;
  const int64_t paidAt = rewardTime(c.type);
  EXPECT_EQ(paidAt, nowSeconds());
  if (c.type == ztMovieRewordTypeGem) {
    EXPECT_TRUE(credited >= Bigint(40) && credited <= Bigint(160)) << credited.toString();
  } else {
    const Bigint base(coinBase());
    EXPECT_TRUE(credited >= base * 50 && credited <= base * 100) << credited.toString();
  }
  ASSERT_EQ(DesktopHost::getInstance().alerts().size(), 1u);
  EXPECT_EQ(DesktopHost::getInstance().alerts()[0].title, "報酬獲得");

  // The button counts the cool-down down, a second a refresh.
  for (int frame = 0; frame < 90 && label->getText() == offer(c.type); ++frame)
    stepFrames(1);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(label->getText(), c.countdown[0]);
  step(1.2);
  EXPECT_EQ(label->getText(), c.countdown[1]);
  step(1.0);
  EXPECT_EQ(label->getText(), c.countdown[2]);
  EXPECT_TRUE(panel->button(other)->isEnabled()) << "the other video is unaffected";
  EXPECT_EQ(panel->buttonLabel(other)->getText(), offer(other));
  EXPECT_EQ(balance(c.type), before + credited) << "paid once";
  EXPECT_EQ(balance(other), otherBefore);
  EXPECT_EQ(DesktopHost::getInstance().alerts().size(), 1u);

  // Late in the cool-down: as if the reward had been paid a cool-down less a
  // second ago. The main scene releases it in the second after the cool-down.
  const double now = clock().now();
  clock().set(now - static_cast<double>(c.coolDown - 1));
  c.type == ztMovieRewordTypeCoin ? AppData::getInstance().setMovieRewordCoin()
                                  : AppData::getInstance().setMovieRewordGem();
  clock().set(now);
  const int64_t lockedAt = rewardTime(c.type);
  std::vector<std::string> shown;
  int64_t releasedAt = 0;
  for (int frame = 0; frame < 60 * 4 && releasedAt == 0; ++frame) {
    stepFrames(1);
    if (shown.empty() || shown.back() != label->getText()) shown.push_back(label->getText());
    if (rewardTime(c.type) == 0) releasedAt = nowSeconds();
  }
  EXPECT_EQ(releasedAt - lockedAt, c.coolDown + 1) << "released one second after the cool-down";
  EXPECT_NE(std::find(shown.begin(), shown.end(), "00:00"), shown.end());
  step(1.1);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(label->getText(), offer(c.type));
}

const VideoCase kVideos[] = {
    {"Jewels", ztMovieRewordTypeGem, 86400, {"24:00:00", "23:59:59", "23:59:58"}},
    {"Gold", ztMovieRewordTypeCoin, 7200, {"02:00:00", "01:59:59", "01:59:58"}},
};

INSTANTIATE_TEST_SUITE_P(Rewards, PanelVideoTest, ::testing::ValuesIn(kVideos),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
