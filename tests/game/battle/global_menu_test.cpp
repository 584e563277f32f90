// The tab bar and the sub-screen base on the packaged content, in a running
// scene on the virtual clock: tapping the real tabs at their places, the
// badges from the user defaults and the mission store, and the framed
// sub-screens that stand in for the pages not built yet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PopupSceneFixture.h"
#include "battle/FramedSubScreen.h"
#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "battle/SubScreenLayer.h"
#include "battle/SubScreens.h"
#include "engine/core/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "frame/UserDefaultKeys.h"
#include "missions/MissionData.h"

namespace {

// The reincarnation test below both sends and counts listeners under this string, so it has to
// equal, character for character, the name a sub-screen registers for.
constexpr const char* kReincarnation = "ZT_EVENT_REUNCARNATION";

// Records what the tab bar asks of the scene.
class RecordingDelegate : public GlobalMenuDelegate {
 public:
  // Keeps the calls in order and opens no page, so a test can check how often the bar called as
  // well as what it passed.
  void selectedMenu(ZTMenuType page, ZtMonsterAttributeType attribute) override {
    calls.emplace_back(page, attribute);
  }
  std::vector<std::pair<ZTMenuType, ZtMonsterAttributeType>> calls;
};

class GlobalMenuTest : public PopupSceneTest {
 protected:
  void SetUp() override {
    PopupSceneTest::SetUp();
    startStores();
  }
  // The bar gets a pointer to the fixture's delegate_, and the scene owns the bar. The returned
  // pointer is good only until removeFromParent, and every call adds one more bar, which is why
  // the loops below remove theirs before making the next.
  GlobalMenuLayer* addMenu() {
    return scene().addChild(GlobalMenuLayer::create(&delegate_), 100, MainSceneTag::kGlobalMenu);
  }
  // The middle of a tab: five tabs of 64 points below, four of 80 above.
  static engine::Point tabCentre(int tab) {
    // Tab 1 is centred at x = 32 and each further one 64 to the right, so tab 3 gives 32 + 64 * 2
    // = 160, at y = 25.
    if (tab <= 5) return {32.0f + 64.0f * static_cast<float>(tab - 1), 25.0f};
    // The upper row starts over at its left end with tab 6, so tab 8 gives 40 + 80 * 2 = 200, at y
    // = 75.
    return {40.0f + 80.0f * static_cast<float>(tab - 6), 75.0f};
  }
  static void tapTab(int tab) { engine::TouchDispatcher::getInstance().tap(tabCentre(tab)); }
  static int storedPage() {
    return engine::UserDefault::getInstance().getInt(UserDefaultKeys::kSelectGlobalMenu);
  }
  static void setRanking(int rank) {
    engine::UserDefault::getInstance().setInt(UserDefaultKeys::kRankingNow, rank);
  }

  // Shared by every bar a test makes. Calls pile up here until the test clears them.
  RecordingDelegate delegate_;
};

TEST_F(GlobalMenuTest, EachTabAtItsPlaceOpensItsPageAndIsTheOnlyOneMarked) {
  GlobalMenuLayer* menu = addMenu();
  const std::pair<int, ZTMenuType> tabs[] = {
      {1, ZTMenuTypeQuest},  {2, ZTMenuTypeChara},   {3, ZTMenuTypeItem},
      {4, ZTMenuTypeBattle}, {5, ZTMenuTypeShop},    {6, ZTMenuTypeReincarnation},
      {7, ZTMenuTypeGacha},  {8, ZTMenuTypeMission}, {9, ZTMenuTypeParty},
  };
  // One bar serves the whole loop, so from the second round on another tab is already marked when
  // the tap comes, and selectedTab() must move away from it.
  for (const auto& [tab, page] : tabs) {
    SCOPED_TRACE(tab);
    // Cleared before the tap so that a size of 1 means this tap made exactly one call.
    delegate_.calls.clear();
    tapTab(tab);
    ASSERT_EQ(delegate_.calls.size(), 1u);
    EXPECT_EQ(delegate_.calls[0].first, page);
    EXPECT_EQ(delegate_.calls[0].second, ZtMonsterAttributeType1);
    EXPECT_EQ(menu->selectedTab(), tab);
    EXPECT_EQ(storedPage(), page) << "remembered for the next main scene";
  }
  // Calling front() on an empty list would be undefined, but gtest evaluates the streamed message
  // only when the check fails, and then there is a complaint to show.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(GlobalMenuTest, TappingTheOpenTabKeepsItMarkedAndRefreshesTheBadges) {
  GlobalMenuLayer* menu = addMenu();
  tapTab(3);
  // This only writes the user default. The badge text checked below therefore has to come from the
  // second tap reading it again.
  setRanking(12);
  tapTab(3);
  EXPECT_EQ(menu->selectedTab(), 3) << "the toggle does not switch the open tab off";
  EXPECT_EQ(menu->tab(3)->getSelectedIndex(), 1u);
  EXPECT_EQ(menu->rankingBadge()->getText(), "12位");
  ASSERT_EQ(delegate_.calls.size(), 2u);
  EXPECT_EQ(delegate_.calls[1].first, ZTMenuTypeItem) << "the scene ignores the page it shows";
}

TEST_F(GlobalMenuTest, SetMenuMarksATabWithoutOpeningItsPage) {
  GlobalMenuLayer* menu = addMenu();
  tapTab(1);
  delegate_.calls.clear();
  // The stored page checked next is still the one from the tap on tab 1: marking a tab leaves both
  // the delegate and the user default alone.
  menu->setMenu(5);
  EXPECT_EQ(menu->selectedTab(), 5);
  EXPECT_TRUE(delegate_.calls.empty());
  EXPECT_EQ(storedPage(), ZTMenuTypeQuest);
  menu->setMenu(10);
  EXPECT_EQ(menu->selectedTab(), 0) << "no tab has that number";
}

TEST_F(GlobalMenuTest, TheBadgesShowTheRankingAndTheWaitingMissionRewards) {
  const std::pair<int, std::string> rankings[] = {{0, ""}, {-3, ""}, {1, "1位"}, {12, "12位"}};
  for (const auto& [rank, text] : rankings) {
    SCOPED_TRACE(rank);
    // Set before the bar is made, because this loop checks the text a new bar starts with. Zero
    // and negative ranks give an empty badge.
    setRanking(rank);
    GlobalMenuLayer* menu = addMenu();
    EXPECT_EQ(menu->rankingBadge()->getText(), text);
    EXPECT_EQ(menu->rankingBadge()->getTag(), GlobalMenuLayer::kRankingBadgeTag);
    menu->removeFromParent();
  }
  GlobalMenuLayer* menu = addMenu();
  EXPECT_EQ(menu->missionBadge()->getText(), "") << "no reward waits on a fresh start";
  // A reference into the store, so the flags set below change what the bar counts. A copy would
  // leave the badge empty.
  engine::ValueVector& missions = MissionData::getInstance().getMissionList();
  ASSERT_GE(missions.size(), 2u);
  missions[0].asMap()["mission_receive_flag"] = 1;
  missions[1].asMap()["mission_receive_flag"] = 1;
  // Two flags are now 1, and the bar is asked to count again, which gives the text "2".
  menu->refreshBadges();
  EXPECT_EQ(menu->missionBadge()->getText(), "2");
  // That is (219, 90), which is 19 right of and 15 above the point tabCentre gives for tab 8,
  // (200, 75).
  EXPECT_EQ(menu->missionBadge()->getPosition(), engine::Point(160 + 59, 90));
}

TEST_F(GlobalMenuTest, TheStoredPageIsMarkedWhenTheBarIsMade) {
  // Each pair is a stored page number and the tab it should mark. The two numberings differ: pages
  // 2 and 7 share tab 2, page 12 belongs to tab 8, and pages 0 and 6 mark none.
  const std::pair<int, int> stored[] = {{2, 2}, {7, 2}, {12, 8}, {0, 0}, {6, 0}};
  for (const auto& [page, tab] : stored) {
    SCOPED_TRACE(page);
    engine::UserDefault::getInstance().setInt(UserDefaultKeys::kSelectGlobalMenu, page);
    GlobalMenuLayer* menu = addMenu();
    EXPECT_EQ(menu->selectedTab(), tab);
    menu->removeFromParent();
  }
}

// --- sub-screens ----------------------------------------------------------------

std::string fileOf(const engine::Sprite& sprite) {
  // A sprite without a texture gives an empty name, so a missing image shows up as a failed
  // comparison and not as a crash.
  if (!sprite.getTexture()) return "";
  const std::string& path = sprite.getTexture()->path();
  // With no slash in the path, find_last_of returns npos, and npos + 1 wraps to 0, so the whole
  // path is returned.
  return path.substr(path.find_last_of('/') + 1);
}

TEST_F(GlobalMenuTest, AFramedScreenShowsThePagesFrameAndSaysItIsNotBuiltOnce) {
  const std::tuple<ZTMenuType, int, const char*> pages[] = {
      {ZTMenuTypeQuest, 500, "bord_tab1.png"},   {ZTMenuTypeChara, 501, "bord_tab2.png"},
      {ZTMenuTypeMagic, 502, "bord_tab3.png"},   {ZTMenuTypeItem, 503, "bord_tab4.png"},
      {ZTMenuTypeShop, 504, "bord_tab5.png"},    {ZTMenuTypeStatus, 505, "bord_bg.png"},
      {ZTMenuTypeCosplay, 506, "bord_tab2.png"}, {ZTMenuTypeBattle, 507, "bord_arena.png"},
      {ZTMenuTypeHelp, 508, "bord_bg.png"},      {ZTMenuTypeReincarnation, 502, "bord_tab3.png"},
      {ZTMenuTypeGacha, 511, "bord_gacha.png"},  {ZTMenuTypeMission, 509, "bord_mission.png"},
      {ZTMenuTypeParty, 510, "bord_party.png"},  {ZTMenuTypeMixItem, 512, "bord_mix.png"},
  };
  for (const auto& [page, tag, image] : pages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(subScreenTag(page), tag);
    const std::string line = "screen for page " + std::to_string(page) + " is not built yet";
    // Counted beforehand because only the growth matters: creating the screen must add exactly one
    // such line, whatever was logged earlier.
    const size_t linesBefore = countLogged(line);
    std::unique_ptr<SubScreenLayer> made = FramedSubScreen::create(page);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(countLogged(line), linesBefore + 1);
    SubScreenLayer* screen = scene().addChild(std::move(made), 10, tag);
    EXPECT_EQ(screen->getTag(), tag);
    EXPECT_EQ(fileOf(*screen->frame()), image);
    EXPECT_EQ(fileOf(*screen->bar()), "bord_bar.png");
    const engine::Size bar = screen->bar()->getContentSize();
    EXPECT_EQ(screen->getContentSize(), bar);
    // The height follows from the bar image: a bar 40 high would put the screen at y = 40 / 2 +
    // 100 = 120.
    EXPECT_EQ(screen->getPosition(), engine::Point(160, bar.height / 2 + 100));
    EXPECT_EQ(screen->childCount(), 2u) << "nothing inside the frame";
    screen->removeFromParent();
  }
  EXPECT_EQ(FramedSubScreen::create(ZTMenuTypeNone), nullptr);
  EXPECT_EQ(createSubScreen(ZTMenuTypeNone, nullptr, ZtMonsterAttributeType1), nullptr);
  // The cast makes a value that has no screen. It must come back as null, and the check after it
  // shows that refusing such pages logs no complaint.
  EXPECT_EQ(createSubScreen(static_cast<ZTMenuType>(15), nullptr, ZtMonsterAttributeType1),
            nullptr);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// A list screen that counts its frame updates.
class CountingScreen : public SubScreenLayer {
 public:
  void update(float) override { ++updates; }
  int updates = 0;
};

TEST_F(GlobalMenuTest, AReincarnationStopsAScreensUpdateAndLeavingRemovesOnlyItsListener) {
  size_t others = 0;
  engine::EventDispatcher::getInstance().listen(kReincarnation,
                                                [&others](const engine::Value*) { ++others; });
  auto made = std::make_unique<CountingScreen>();
  ASSERT_TRUE(made->initSubScreen(503));
  // The scene takes ownership here, and the raw pointer keeps the concrete type so that the test
  // can read its counter.
  CountingScreen* screen = scene().addChild(std::move(made), 10, 503);
  screen->scheduleUpdate();
  // One listener is the test's own and one is the screen's.
  EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(kReincarnation), 2u);

  stepFrames(5);
  const int counted = screen->updates;
  // Without this the later equality would prove nothing, since a screen that never updated would
  // pass it too.
  EXPECT_GT(counted, 0);
  engine::EventDispatcher::getInstance().send(kReincarnation);
  stepFrames(5);
  EXPECT_EQ(screen->updates, counted);
  EXPECT_EQ(others, 1u);

  // Taken out and put back: one listener of its own again, not two.
  std::unique_ptr<engine::Node> detached = scene().detachChild(screen);
  EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(kReincarnation), 1u)
      << "the other listener stays";
  scene().addChild(std::move(detached), 10, 503);
  EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(kReincarnation), 2u);
  screen->removeFromParent();
  stepFrames(1);
  EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(kReincarnation), 1u);
}

TEST_F(GlobalMenuTest, ATagWithoutAFrameIsRefused) {
  CountingScreen screen;
  // The frame table above starts at tag 500, so 499 lies just below it. The refusal returns false
  // and leaves exactly one complaint.
  EXPECT_FALSE(screen.initSubScreen(499));
  EXPECT_EQ(complaints().size(), 1u);
}

}  // namespace
