// The first-time tutorial over the running main scene, headless on the
// packaged content: each page shows on the screen where it belongs, once, is
// ended by touching its marker where it is drawn (or by its close button when
// it has none), stays ended across a restart, and goes away cleanly when
// another page of the menu opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "frame/SaveFlush.h"
#include "frame/SearchPaths.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTMenuType.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "host/DesktopHost.h"
#include "roster/CharaData.h"
#include "state/AppData.h"
#include "tutorial/TutorialData.h"
#include "tutorial/TutorialLayer.h"

namespace {

using screen_test::centreOf;

// Tabs where they are drawn: the lower row at y 25, the upper row at y 75.
constexpr engine::Point kQuestTab{32, 25};
constexpr engine::Point kHeroTab{96, 25};
constexpr engine::Point kItemTab{160, 25};
constexpr engine::Point kReincarnationTab{40, 75};
// A little more than the gating's one second.
constexpr double kGatingSeconds = 1.05;

class TutorialLayerTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    useContentRoots();
    skipVersionUpPresent();
  }

  // A player of the current version: no present comes up over the pages.
  static void skipVersionUpPresent() {
    engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion, "9.9.9");
  }

  // Tables written by a test come before the packaged ones.
  void useContentRoots() {
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  }

  TutorialLayer* overlay() const { return find<TutorialLayer>(MainSceneTag::kTutorial); }
  int overlays() const {
    const MainScene* main = scene();
    if (!main) return 0;
    return static_cast<int>(std::count_if(
        main->getChildren().begin(), main->getChildren().end(),
        [](const auto& child) { return child->getTag() == MainSceneTag::kTutorial; }));
  }
  static int next() { return TutorialData::getInstance().getNextTutorial(); }
  static bool ended(int page) { return TutorialData::getInstance().isShowEnded(page); }
  static std::string column(int page, const char* key) {
    return engine::valueAt(TutorialData::getInstance().getTutorialData(page), key).asString();
  }

  void tapAndSettle(engine::Point point) {
    tap(point);
    stepFrames(1);
  }
  void touchMarker() {
    ASSERT_NE(overlay(), nullptr);
    ASSERT_NE(overlay()->marker(), nullptr);
    tapAndSettle(centreOf(overlay()->marker()));
  }
  void touchClose() {
    ASSERT_NE(overlay(), nullptr);
    tapAndSettle(centreOf(overlay()->closeButton()));
  }

  // Levels the first hero to its last level with gold of its own.
  static void completeFirstHero() {
    CharaData& heroes = CharaData::getInstance();
    for (int guard = 0; guard < 1000; ++guard) {
      const engine::ValueMap hero = heroes.getCurrentData(false);
      if (engine::valueAt(hero, "chara_id").asInt() != 1 ||
          engine::valueAt(hero, "comp_flag").asInt() != 0)
        return;
      AppData::getInstance().addCoin(1e15);
      heroes.levelup();
    }
    ADD_FAILURE() << "the first hero never completed";
  }

  // Writes everything, ends the scene and starts the game again from the same
  // writable directory, as a new launch would.
  void restartGame() {
    SaveFlush::flushAll();
    engine::UserDefault::getInstance().flush();
    engine::SceneRunner::getInstance().stop();
    engine::MainLoop::getInstance().step(0);
    engine::MainLoop::getInstance().step(0);
    restartOnSameFiles();
    useContentRoots();
    configureSearchPaths();
    DesktopHost::install();
    engine::UserDefault::getInstance().setInt(UserDefaultKeys::kSelectGlobalMenu, 2);
    skipVersionUpPresent();
    startGame();
  }
};

// ---------------------------------------------------------------------------
// The sequence, page by page, on the screens where each belongs.

struct PageStep {
  int page;
  // The tab tapped before the page is awaited; none stays where the last
  // page left the player.
  std::optional<engine::Point> tab;
  // A menu page opened in code, for a screen that no tab opens.
  ZTMenuType menuPage = ZTMenuTypeNone;
  // What must happen in the game before the page may show; the page is
  // first seen to wait for it.
  std::function<void()> earn = nullptr;
};

TEST_F(TutorialLayerTest, TheFirstPagesShowInOrderEachOnceOnTheirScreens) {
  const std::vector<PageStep> steps = {
      {1, std::nullopt},  // the hero page opened at launch
      {2, std::nullopt, ZTMenuTypeNone, [] { completeFirstHero(); }},
      {3, std::nullopt},
      {4, kQuestTab},
      {5, std::nullopt},
      {6, std::nullopt},
      {7, std::nullopt},
      {8, kItemTab},
      {9, kReincarnationTab},
      {10, std::nullopt, ZTMenuTypeCosplay},
  };
  startGame();
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  for (const PageStep& s : steps) {
    SCOPED_TRACE("page " + std::to_string(s.page));
    if (s.tab) tapAndSettle(*s.tab);
    if (s.menuPage != ZTMenuTypeNone) scene()->selectedMenu(s.menuPage, ZtMonsterAttributeType1);
    if (s.earn) {
      step(kGatingSeconds * 2);
      EXPECT_EQ(overlay(), nullptr) << "the page waits for its moment";
      s.earn();
    }
    step(kGatingSeconds);
    ASSERT_EQ(next(), s.page);
    TutorialLayer* shown = overlay();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->page(), s.page);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(shown->getLocalZOrder(), TutorialLayer::kSceneZOrder);
    EXPECT_EQ(shown->title()->getText(), column(s.page, "tutorial_title"));
    EXPECT_EQ(shown->text()->getText(), column(s.page, "tutorial_txt"));
    EXPECT_TRUE(shown->popup()->isVisible());
    EXPECT_TRUE(screen_test::shows(shown->popup(), "popup.png"));

    const auto target = TutorialLayer::targetPosition(s.page, visible);
    ASSERT_EQ(shown->marker() != nullptr, target.has_value());
    if (target) {
      EXPECT_TRUE(screen_test::shows(shown->marker(), "target.png"));
      EXPECT_FLOAT_EQ(centreOf(shown->marker()).x, target->x);
      EXPECT_FLOAT_EQ(centreOf(shown->marker()).y, target->y);
      touchMarker();
    } else {
      touchClose();
    }
    EXPECT_EQ(overlay(), nullptr) << "ending the page removes the overlay";
    EXPECT_TRUE(ended(s.page));
    EXPECT_TRUE(logged("tutorial: page " + std::to_string(s.page) + " ended"));
  }
  EXPECT_EQ(next(), 0);
  step(kGatingSeconds * 3);
  EXPECT_EQ(overlay(), nullptr) << "no page comes back";
  EXPECT_FALSE(scene()->isScheduled(MainSceneTimer::kUpdateTutorial))
      << "the gating stops once every page has been shown";
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// ---------------------------------------------------------------------------
// The marker and the close button.

TEST_F(TutorialLayerTest, ClosingAMarkerPageHidesThePopupAndOnlyTheMarkerEndsIt) {
  startGame();
  step(kGatingSeconds);
  TutorialLayer* shown = overlay();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->page(), 1);
  const engine::Node::Handle handle = shown->handle();

  touchClose();
  ASSERT_EQ(overlay(), shown) << "the page is still up";
  EXPECT_FALSE(shown->popup()->isVisible());
  EXPECT_FALSE(shown->dim()->isVisible());
  EXPECT_FALSE(shown->closeButton()->getParent()->isVisible());
  EXPECT_TRUE(shown->marker()->isVisible());
  EXPECT_FALSE(ended(1));
  EXPECT_EQ(next(), 1);

  // The marker keeps pulsing between its rest size and almost nothing, and
  // the gating does not stack a second overlay on the pending page.
  float smallest = 1, largest = 0;
  for (int frame = 0; frame < 150; ++frame) {
    stepFrames(1);
    smallest = std::min(smallest, shown->marker()->getScale());
    largest = std::max(largest, shown->marker()->getScale());
  }
  EXPECT_LT(smallest, 0.05f);
  EXPECT_NEAR(largest, TutorialLayer::kMarkerRestScale, 0.02f);
  EXPECT_EQ(overlays(), 1);
  EXPECT_EQ(overlay(), shown);

  // A touch just beside the marker's area leaves the page pending.
  const engine::Rect area = shown->markerArea();
  tapAndSettle(shown->toWorld({area.maxX() + 3, area.minY() + area.size.height / 2}));
  EXPECT_FALSE(ended(1));
  ASSERT_EQ(overlay(), shown);

  // Inside the area, near its edge and while the marker is small, it ends.
  while (shown->marker()->getScale() > 0.1f)
    stepFrames(1);
  tapAndSettle(shown->toWorld({area.minX() + 2, area.minY() + 2}));
  EXPECT_TRUE(ended(1));
  EXPECT_EQ(overlay(), nullptr);
  stepFrames(1);
  EXPECT_FALSE(handle) << "the overlay is gone, with its pulse and its listener";
}

TEST_F(TutorialLayerTest, TouchingTheMarkerAlsoPressesTheControlItPointsAt) {
  startGame();
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr);
  const engine::Point marker = centreOf(overlay()->marker());
  // A button of a screen under the marker, where a sub-screen's would be.
  int pressed = 0;
  auto item = engine::MenuItem::create([&](engine::MenuItem*) { ++pressed; });
  item->setContentSize({40, 40});
  item->setPosition(marker);
  auto menu = engine::Menu::create(std::move(item));
  scene()->addChild(std::move(menu), 10);

  tapAndSettle(marker);
  EXPECT_TRUE(ended(1));
  EXPECT_EQ(pressed, 1);
}

TEST_F(TutorialLayerTest, ThePageBlocksNoControlOfTheScreen) {
  // Page 8 is due on the item, quest and shop screens alike: the tabs below
  // and the header's buttons under the popup keep working while it is up.
  startGame();
  for (int page : {1, 2, 3, 4, 5, 6, 7})
    TutorialData::getInstance().saveShowEnded(page);
  tapAndSettle(kItemTab);
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr);
  ASSERT_EQ(overlay()->page(), 8);

  tapAndSettle(kQuestTab);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeQuest);
  EXPECT_EQ(overlay(), nullptr) << "opening a page took the overlay away";
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr);
  ASSERT_TRUE(overlay()->popup()->isVisible());

  // The gold board's plus button lies under the popup.
  engine::Node* plus = screen_test::firstBelow(scene(), [](engine::Node* node) {
    auto* item = dynamic_cast<engine::ImageItem*>(node);
    return item && screen_test::shows(item->getNormalImage(), "btn_plus.png");
  });
  ASSERT_NE(plus, nullptr);
  const engine::Point point = centreOf(plus);
  const engine::Size popup = overlay()->popup()->getContentSize();
  const engine::Point popupCentre = centreOf(overlay()->popup());
  ASSERT_LT(std::abs(point.x - popupCentre.x), popup.width / 2);
  ASSERT_LT(std::abs(point.y - popupCentre.y), popup.height / 2);
  tapAndSettle(point);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeShop);
  EXPECT_FALSE(ended(8)) << "only the marker ends the page";
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr) << "and on the shop screen it is due again";
  EXPECT_EQ(overlay()->page(), 8);
}

// ---------------------------------------------------------------------------
// Across a restart.

TEST_F(TutorialLayerTest, AnEndedPageStaysEndedAfterARestartAndAPendingOneReturns) {
  startGame();
  step(kGatingSeconds);
  touchMarker();
  ASSERT_TRUE(ended(1));
  completeFirstHero();
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr);
  ASSERT_EQ(overlay()->page(), 2);
  touchClose();  // hidden, not ended

  restartGame();
  EXPECT_TRUE(ended(1));
  EXPECT_FALSE(ended(2));
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->page(), 2) << "page 1 does not come back; page 2 is still due";
  EXPECT_TRUE(overlay()->popup()->isVisible()) << "a new launch shows its popup again";
  touchMarker();

  restartGame();
  EXPECT_EQ(next(), 3);
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->page(), 3);
}

// ---------------------------------------------------------------------------
// Opening another page.

struct LeaveCase {
  const char* name;
  bool closedFirst;  // only the marker is left when the page changes
};

class TutorialLeaveTest : public TutorialLayerTest,
                          public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TutorialLeaveTest, OpeningAnotherPageRemovesTheOverlayCleanly) {
  startGame();
  step(kGatingSeconds);
  TutorialLayer* shown = overlay();
  ASSERT_NE(shown, nullptr);
  if (GetParam().closedFirst) touchClose();
  const engine::Node::Handle handle = shown->handle();
  const engine::Point marker = centreOf(shown->marker());

  tapAndSettle(kQuestTab);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeQuest);
  EXPECT_EQ(overlay(), nullptr);
  stepFrames(1);
  EXPECT_FALSE(handle) << "the overlay is destroyed, not just hidden";

  // Nothing of it answers any more: a touch where the marker stood ends no
  // page, and page 1 does not belong on the quest screen.
  tapAndSettle(marker);
  step(kGatingSeconds * 3);
  EXPECT_FALSE(ended(1));
  EXPECT_EQ(overlay(), nullptr);

  tapAndSettle(kHeroTab);
  step(kGatingSeconds);
  ASSERT_NE(overlay(), nullptr) << "back on the hero screen, the pending page shows again";
  EXPECT_EQ(overlay()->page(), 1);
  EXPECT_EQ(overlays(), 1);
  EXPECT_TRUE(overlay()->popup()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(WithPopupAndMarkerOnly, TutorialLeaveTest,
                         ::testing::Values(LeaveCase{"PopupShown", false},
                                           LeaveCase{"MarkerOnly", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Layout.

TEST(TutorialTargets, EveryMarkerStandsWhollyOnTheScreenAndOnlyPagesOneToNineHaveOne) {
  const engine::Size visible(320, 568);
  const float half = TutorialLayer::kMinTouchSide / 2;
  for (int page = 0; page <= 12; ++page) {
    SCOPED_TRACE(page);
    const auto target = TutorialLayer::targetPosition(page, visible);
    ASSERT_EQ(target.has_value(), page >= 1 && page <= 9);
    if (!target) continue;
    EXPECT_GE(target->x - half, 0);
    EXPECT_LE(target->x + half, visible.width);
    // Clear of the tab bar, which is 100 points high, and below the top.
    EXPECT_GE(target->y - half, 100);
    EXPECT_LE(target->y + half, visible.height);
  }
  EXPECT_EQ(*TutorialLayer::targetPosition(1, visible), engine::Point(205, 358));
}

struct HeadCase {
  const char* name;
  const char* head;
  float lowered;  // how far the popup's centre sits below the top position
  bool complaint;
};

class TutorialHeadTest : public TutorialLayerTest,
                         public ::testing::WithParamInterface<HeadCase> {};

TEST_P(TutorialHeadTest, ThePopupIsLoweredByHalfTheHeadOffset) {
  const HeadCase& c = GetParam();
  writeTable("tutorial", "tutorial_id,tutorial_title,tutorial_txt,tutorial_head,tutorial_comment",
             {std::string("1,はじめに,一行目$二行目,") + c.head + ",c", "2,次,次の説明,0,c"});
  startGame();
  step(kGatingSeconds);
  TutorialLayer* shown = overlay();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->title()->getText(), "はじめに");
  EXPECT_EQ(shown->text()->getText(), "一行目\n二行目");
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  const engine::Size popup = shown->popup()->getContentSize();
  ASSERT_GT(popup.height, 0);
  const engine::Point centre = centreOf(shown->popup());
  EXPECT_FLOAT_EQ(centre.x, visible.width / 2);
  EXPECT_FLOAT_EQ(centre.y, visible.height - popup.height / 2 - c.lowered);
  // The dark backing has the popup's size and place.
  EXPECT_EQ(shown->dim()->getContentSize(), popup);
  EXPECT_FLOAT_EQ(centreOf(shown->dim()).y, centre.y);
  // The close button sits at the popup's right, whole on the screen.
  const engine::Rect button = shown->closeButton()->bounds();
  const engine::Point buttonCentre = centreOf(shown->closeButton());
  EXPECT_FLOAT_EQ(buttonCentre.x, centre.x + popup.width / 2 - button.size.width / 2);
  EXPECT_LE(buttonCentre.y + button.size.height / 2, visible.height);
  EXPECT_EQ(countLogged("not a whole number"), c.complaint ? 1u : 0u);
  touchMarker();
  EXPECT_TRUE(ended(1)) << "a page with a bad offset still works";
}

INSTANTIATE_TEST_SUITE_P(Offsets, TutorialHeadTest,
                         ::testing::Values(HeadCase{"None", "0", 0, false},
                                           HeadCase{"Forty", "40", 20, false},
                                           HeadCase{"NotANumber", "abc", 0, true},
                                           HeadCase{"Empty", "", 0, true},
                                           HeadCase{"TrailingText", "40pt", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
