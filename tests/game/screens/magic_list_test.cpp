// The reincarnation screen on the packaged content, in a running main scene
// on the virtual clock: opened from its tab and as page 3, its tips and its
// confirmation showing what a reincarnation pays now, the shop rows bought
// with their currencies, scrolling, and reincarnations confirmed on it, read
// back from disk after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/MainSceneTags.h"
#include "effects/MagicData.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/SaveFile.h"
#include "frame/SearchPaths.h"
#include "frame/StartUp.h"
#include "frame/UserDefaultKeys.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "roster/MagicListCell.h"
#include "roster/MagicListLayer.h"
#include "roster/MagicListTips.h"
#include "roster/ReincrnationInfoLayer.h"
#include "shop/GemShortageLayer.h"
#include "state/AppData.h"
#include "state/Reincarnation.h"

namespace {

using screen_test::centreOf;
using screen_test::shows;
using screen_test::tagBelow;
using screen_test::tapNode;

// openByTab() taps here, and the first test expects that tap to leave MainScene::nowPage at
// ZTMenuTypeReincarnation.
constexpr engine::Point kReincarnationTab{40, 75};
// Counted as the sign that a press short of jewels was sent on to the shop instead of buying.
constexpr const char* kShopMoveShow = "ZT_EVENT_SHOP_MOVE_SHOW";
// The farewell that a reincarnation sends when it begins. The tests expect one delivery after a
// confirmation and none after a refusal, a closed popup or a screen that is gone.
constexpr const char* kReincarnationEvent = "ZT_EVENT_REUNCARNATION";

// What "%.0f" makes of an amount: the whole crystals addCrystal credits.
Bigint whole(double amount) {
  char text[64];
  // snprintf rounds to the nearest whole number and does not cut off, so 12.6 becomes "13".
  // Comparing balances with whole(x) therefore allows for a fractional amount.
  std::snprintf(text, sizeof text, "%.0f", amount);
  return Bigint(std::string_view(text));
}

// Counts the deliveries of one event while it lives.
struct EventCount {
  // The callback captures this, so the counter has to stay at its address for as long as it
  // listens.
  explicit EventCount(const char* name)
      : id(engine::EventDispatcher::getInstance().listen(
            name, [this](const engine::Value*) { ++count; })) {}
  // Without the removal a later event would call into a counter that has left its scope.
  ~EventCount() { engine::EventDispatcher::getInstance().removeListener(id); }
  // A copy would hold the same listener id and remove it a second time, while the callback went on
  // counting into the original.
  EventCount(const EventCount&) = delete;
  EventCount& operator=(const EventCount&) = delete;
  engine::ListenerId id;
  int count = 0;
};

// The helpers look the screen and its rows up again at each call, because changing the page
// destroys the screen and scrolling takes cells away. A pointer kept across either is stale.
class MagicListTest : public MainSceneFixture {
 protected:
  // Null when the page is not open, which the tests use to see that the screen has gone.
  MagicListLayer* screen() const { return find<MagicListLayer>(MagicListLayer::kTag); }

  // A missing screen is recorded here but does not end the test, since ASSERT cannot be used in a
  // function that returns a value. Callers assert on the result before using it.
  MagicListLayer* openByTab() {
    tap(kReincarnationTab);
    stepFrames(1);
    MagicListLayer* shown = screen();
    EXPECT_NE(shown, nullptr);
    return shown;
  }

  // Null for a row that has no cell at the moment because it is scrolled out of view; the
  // scrolling test relies on this. The screen itself must be open, as it is dereferenced
  // unchecked.
  MagicListCell* row(std::ptrdiff_t idx) const {
    return dynamic_cast<MagicListCell*>(screen()->table()->cellAt(idx));
  }

  static std::string rewardText(double crystals) {
    char text[64];
    // Rounds to the nearest whole number. A caller expecting an amount that is cut off instead has
    // to apply std::trunc first, as the confirmation test does.
    std::snprintf(text, sizeof text, "%.0f", crystals);
    return text;
  }

  // No more kills: the balances and the stage change only by the test.
  void stopTheBattle() {
    // Needs a running scene, so it comes after startGame(), and before a test fixes a balance that
    // it later compares exactly.
    engine::EventDispatcher::getInstance().send("ZT_EVENT_BATTLE_STOP");
    step(0.5);
  }

  // Moves the run to the first main stage that pays crystals.
  static void reachAPayingStage() {
    AppData& app = AppData::getInstance();
    // The limit of 500 stages makes a table that pays nothing fail at the assertion below instead
    // of looping for ever.
    for (int guard = 0; guard < 500 && Reincarnation::crystalsFor(false) <= 0; ++guard)
      app.setNextStageData();
    // The assertion leaves only this helper. The calling test carries on with the failure
    // recorded.
    ASSERT_GT(Reincarnation::crystalsFor(false), 0);
  }

  // Sets a balance to exactly `amount` (1 gold, 2 crystals, 3 jewels).
  static void setBalance(int currencyId, double amount) {
    AppData& app = AppData::getInstance();
    // An id other than 1 or 2 reads the jewels.
    const Bigint now = currencyId == 1   ? app.getCoin()
                       : currencyId == 2 ? app.getCrystal()
                                         : app.getGem();
    // The store offers spending and adding, so the whole balance is spent first and the amount is
    // added to zero. The way through double is exact up to 2^53, far above the balances used here.
    app.useCurrencyOfId(currencyId, std::stod(now.toString()));
    app.addCurrencyOfId(currencyId, amount);
  }

  // A new process on the same files: everything written is flushed, the
  // stores are torn down and brought up again from the writable directory.
  void restartFromDisk() {
    // The flush comes first: a change still held in memory would be lost with the stores, and
    // reading back would then test nothing.
    ASSERT_TRUE(SaveFile::flushAll());
    engine::SceneRunner::getInstance().stop();
    stepFrames(2);
    restartOnSameFiles();
    // The roots and search paths are set again before the stores start, so that the tables they
    // load on initialising can be found.
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    configureSearchPaths();
    for (const StartUpStore& store : startUpStores())
      store.initialize();
  }

  // Where a drag can start on a row without touching its button: over the
  // pictures at the left of the list.
  engine::Point dragPoint() const {
    // The rectangle is in world coordinates, the ones the touch dispatcher takes, so the point can
    // be passed to press() and wheel() as it is.
    const engine::Rect view = screen()->table()->getViewRectInWorld();
    return {view.origin.x + 30, view.origin.y + view.size.height / 2};
  }
};

// Three ways in are held to the same expectations: the tab, the menu call for page 3, and a new
// scene that finds page 3 remembered in the user defaults.
TEST_F(MagicListTest, OpensFromTheReincarnationTabAsPageThreeAndAtLaunch) {
  startGame();
  // Only complaints added after the start count against this test, so the number is compared
  // instead of expecting an empty log.
  const size_t complaintsBefore = complaints().size();
  const engine::ValueVector& entries = MagicData::getInstance().getItemList();
  ASSERT_FALSE(entries.empty());
  // An assertion inside the lambda returns from the lambda alone. The trace text tells which of
  // the three openings failed.
  auto expectTheScreen = [&](const char* how) {
    SCOPED_TRACE(how);
    MagicListLayer* shown = screen();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shows(shown->frame(), "bord_tab3.png"));
    // The table counts a cell for each shop entry, including those below the visible part.
    EXPECT_EQ(shown->table()->loadedCellCount(), static_cast<std::ptrdiff_t>(entries.size()));
    MagicListCell* first = row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), engine::valueAt(entries[0].asMap(), "magic_id").asInt());
    EXPECT_EQ(first->nameLabel()->getText(),
              engine::valueAt(entries[0].asMap(), "magic_name").asString());
    // On fresh stores nothing has been bought, hence level 0 and the "off" background. The
    // purchase test sees both change to "Lv.1" and bord_1.png.
    EXPECT_EQ(first->levelLabel()->getText(), "Lv.0");
    EXPECT_TRUE(shows(first->background(), "bord_1_off.png"));
    EXPECT_TRUE(shows(first->picture(), "magic/magic_1.png"));
    auto* tip = tagBelow<engine::Label>(shown, MagicListLayer::kHeaderLabelTag);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->getText().empty());
    EXPECT_NE(tagBelow(shown, MagicListLayer::kHeaderMenuTag), nullptr);
    // Only the open screen answers a confirmation.
    EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(
                  ReincrnationInfoLayer::kNormalYesEvent),
              1u);
  };

  openByTab();
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeReincarnation);
  expectTheScreen("tab 6");

  // Leaving for the quest page removes the screen, so the next check sees a newly built one and
  // its listener count of 1 proves that the first screen's listener went with it.
  scene()->selectedMenu(ZTMenuTypeQuest, ZtMonsterAttributeType1);
  EXPECT_EQ(screen(), nullptr);
  scene()->selectedMenu(ZTMenuTypeMagic, ZtMonsterAttributeType1);
  expectTheScreen("page 3");

  // A later start that remembered page 3: no page is open in a new process.
  engine::UserDefault::getInstance().setInt(UserDefaultKeys::kSelectGlobalMenu, ZTMenuTypeMagic);
  // These two are static and outlive a scene. They are reset by hand to match a new process;
  // otherwise the new scene would still see a page as open.
  MainScene::nowPage = ZTMenuTypeNone;
  MainScene::pageOpenedBefore = false;
  showMainScene();
  expectTheScreen("page 3 remembered for a new scene");
  // The streamed text is evaluated only when the comparison fails, so back() is not called on an
  // empty list while the counts agree.
  EXPECT_EQ(complaints().size(), complaintsBefore) << complaints().back();
}

// Records what the screen asks of its delegate.
class RecordingDelegate : public MagicListLayerDelegate {
 public:
  void reincarnation(bool special) override { calls.push_back(special); }
  // One element per call, in order: false for a normal reincarnation, true for a special one.
  std::vector<bool> calls;
};

// Confirmations travel as global events without naming a screen, so with several screens on stage
// exactly one may listen, or a single confirmation would reincarnate twice.
TEST_F(MagicListTest, EachConfirmationReachesTheDelegateOfTheScreenOnStage) {
  startGame();
  stopTheBattle();
  RecordingDelegate first;
  RecordingDelegate second;
  // addChild() hands back the node it was given, so the null check covers the creation as well.
  MagicListLayer* early = scene()->addChild(MagicListLayer::createWithDelegate(&first));
  ASSERT_NE(early, nullptr);
  // A second screen on stage takes the confirmations over.
  scene()->addChild(MagicListLayer::createWithDelegate(&second));
  engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
  const struct {
    const char* event;
    bool special;
  } confirmations[] = {{ReincrnationInfoLayer::kNormalYesEvent, false},
                       {ReincrnationInfoLayer::kSpecialYesEvent, true}};
  for (const auto& confirmation : confirmations) {
    SCOPED_TRACE(confirmation.event);
    // Two screens are on stage, yet there is one listener: the later screen replaced the earlier
    // one's.
    EXPECT_EQ(events.listenerCount(confirmation.event), 1u);
    // Emptied in each round so that the comparison below sees this confirmation alone and would
    // notice a double delivery.
    second.calls.clear();
    events.send(confirmation.event);
    EXPECT_EQ(second.calls, std::vector<bool>{confirmation.special});
  }
  EXPECT_TRUE(first.calls.empty());

  // Without a scene to ask, a confirmation is a log line.
  scene()->addChild(MagicListLayer::create(nullptr));
  // The third screen has taken over from the second and has a null delegate, so the event must end
  // in the log and not in a call through the pointer.
  events.send(ReincrnationInfoLayer::kNormalYesEvent);
  EXPECT_EQ(countLogged("no scene to reincarnate in"), 1u);
  // The one call is the special confirmation from the loop's last round. A second would mean that
  // the replaced screen still listens.
  EXPECT_EQ(second.calls.size(), 1u);
}

TEST_F(MagicListTest, LeavingTheScreenLeavesNothingBehind) {
  startGame();
  stopTheBattle();
  reachAPayingStage();
  engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
  // One sub-screen at a time hears the farewell: the hero page's now.
  const size_t farewellListeners = events.listenerCount(kReincarnationEvent);
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(events.listenerCount(kReincarnationEvent), farewellListeners);
  tapNode(shown->normalButton());
  stepFrames(1);
  ASSERT_NE(shown->info(), nullptr);
  // A handle turns false once its node is destroyed, so it can be tested after the page change
  // where a raw pointer could not.
  const engine::Node::Handle screenHandle = shown->handle();
  const engine::Node::Handle infoHandle = shown->info()->handle();

  scene()->selectedMenu(ZTMenuTypeQuest, ZtMonsterAttributeType1);
  stepFrames(1);
  EXPECT_FALSE(screenHandle);
  EXPECT_FALSE(infoHandle) << "the confirmation goes with its screen";
  EXPECT_EQ(events.listenerCount(ReincrnationInfoLayer::kNormalYesEvent), 0u);
  EXPECT_EQ(events.listenerCount(ReincrnationInfoLayer::kSpecialYesEvent), 0u);
  EXPECT_EQ(events.listenerCount(kReincarnationEvent), farewellListeners);
  // Created only after the listener counts are compared, because the counter is itself a listener
  // for this event and would raise the number by one.
  EventCount farewell(kReincarnationEvent);
  events.send(ReincrnationInfoLayer::kNormalYesEvent);
  // Two seconds give a delayed reaction time to show before the count is read.
  step(2);
  EXPECT_EQ(farewell.count, 0) << "a late confirmation reaches no one";
  // A reincarnation shuts off input to the scene, so a page change by touch shows that none has
  // begun.
  tap({96, 25});
  stepFrames(1);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeChara) << "nothing shuts the scene off";
}

// The first half checks the tip texts as plain functions with fixed amounts. The second half
// watches the same tips on the screen, where the amounts come from the current stage.
TEST_F(MagicListTest, TheTipsNameWhatAReincarnationPaysNow) {
  // The entries themselves: the reward tips carry the amounts as "%.0f" and
  // the jewel price as "%.0d".
  const std::vector<std::string> tips = magic_list_tips::entries(12.4, 48);
  ASSERT_EQ(tips.size(), 6u);
  // An entry is a font size, a comma and the message. The reward tips are the last two of the six,
  // at indexes 4 and 5.
  const magic_list_tips::Tip normal = magic_list_tips::parse(tips[4]);
  EXPECT_FLOAT_EQ(normal.fontSize, 7.0f);
  EXPECT_EQ(normal.message, "現在『普通の転生』を行うと12個のクリスタルが手に入ります。");
  const magic_list_tips::Tip special = magic_list_tips::parse(tips[5]);
  EXPECT_FLOAT_EQ(special.fontSize, 5.5f);
  EXPECT_EQ(special.message,
            "現在『特別な転生』では500個のジュエルを使用して48個のクリスタルが手に入ります。");
  // Without a comma there is no size to take off, and the whole entry is the message.
  EXPECT_EQ(magic_list_tips::parse("no size").message, "no size");
  EXPECT_EQ(magic_list_tips::parse("8.0,a,b").message, "a,b") << "split at the first comma";

  startGame();
  stopTheBattle();
  reachAPayingStage();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  // Looked up afresh each time, because a change of tip replaces the label node instead of
  // changing its text.
  auto tip = [&] { return tagBelow<engine::Label>(shown, MagicListLayer::kHeaderLabelTag); };
  // Touch the header until every tip has shown; the reward tips must name
  // the current amounts at every showing.
  auto collectTips = [&] {
    // A set, because tips may repeat and their order is not assumed. With the battle stopped the
    // amounts stay fixed during one collection, so six different strings mean six different tips;
    // a changing amount would add extra ones.
    std::set<std::string> seen;
    for (int touches = 0; touches < 300 && seen.size() < 6; ++touches) {
      engine::Label* label = tip();
      if (!label) break;
      // A reference into the label, so it must not be used after the tap below, which replaces
      // that label.
      const std::string& text = label->getText();
      seen.insert(text);
      if (text.find("普通の転生") != std::string::npos) {
        EXPECT_NE(text.find(rewardText(Reincarnation::crystalsFor(false)) + "個のクリスタル"),
                  std::string::npos)
            << text;
        // The message must also arrive with its own size, 7.0, which shows that the label is
        // styled from the parsed entry and not from a common default.
        EXPECT_FLOAT_EQ(label->getStyle().fontSize, 7.0f);
      }
      if (text.find("特別な転生") != std::string::npos) {
        EXPECT_NE(text.find(rewardText(Reincarnation::crystalsFor(true)) + "個のクリスタル"),
                  std::string::npos)
            << text;
      }
      tapNode(label);
      stepFrames(1);
    }
    EXPECT_EQ(seen.size(), 6u);
  };
  collectTips();
  const double before = Reincarnation::crystalsFor(false);
  // The second collection is worth something only if the amounts differ from the first. A screen
  // that kept the texts it was opened with would fail it.
  AppData::getInstance().setNextStageData();
  AppData::getInstance().setNextStageData();
  ASSERT_NE(Reincarnation::crystalsFor(false), before) << "the packaged table pays more later";
  collectTips();

  // A new tip every 3 s, and touching the header starts the 3 s over.
  engine::Node::Handle shownTip = tip()->handle();
  // The timer began with the last touch: after 2.9 s the label is still there, and at 3.1 s it has
  // been replaced.
  step(2.9);
  EXPECT_TRUE(shownTip) << "no new tip before 3 s";
  step(0.2);
  EXPECT_FALSE(shownTip) << "a new tip after 3 s";
  // About 1.6 s of the new tip's time have passed when the touch comes. Without a restart the next
  // change would fall within the 2.8 s that follow.
  step(1.5);
  tapNode(tip());
  stepFrames(1);
  // The touch has already brought a new label, so the handle is taken again. It must last 2.8 s
  // and be gone at 3.1 s.
  shownTip = tip()->handle();
  step(2.8);
  EXPECT_TRUE(shownTip) << "the touch started the 3 s over";
  step(0.3);
  EXPECT_FALSE(shownTip);
}

TEST_F(MagicListTest, TheButtonsFollowTheRewardAndTheJewels) {
  startGame();
  stopTheBattle();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  // The rest depends on the first stage paying nothing; if the table changed, this line would say
  // so before the button checks fail.
  ASSERT_EQ(Reincarnation::crystalsFor(false), 0);
  EXPECT_FALSE(shown->normalButton()->isEnabled()) << "nothing to pay yet";
  EXPECT_FALSE(shown->specialButton()->isEnabled());
  EXPECT_EQ(shown->normalButton()->getTag(), MagicListLayer::kNormalButtonTag);
  EXPECT_EQ(shown->specialButton()->getTag(), MagicListLayer::kSpecialButtonTag);
  // Called directly, since the disabled button cannot open the confirmation. The popup must handle
  // a reward of zero by itself.
  shown->showInfo(false);
  ASSERT_NE(shown->info(), nullptr);
  EXPECT_FALSE(shown->info()->normalButton()->isEnabled());
  EXPECT_FALSE(shown->info()->specialButton()->isEnabled());
  EXPECT_EQ(shown->info()->normalAmount()->getText(), "0個");
  tapNode(shown->info()->noButton());
  stepFrames(1);
  EXPECT_EQ(shown->info(), nullptr);

  reachAPayingStage();
  // The screen's buttons are checked every frame, so one frame is enough here, while the rows and
  // the popup's amounts need up to a second.
  stepFrames(1);
  EXPECT_TRUE(shown->normalButton()->isEnabled());
  EXPECT_FALSE(shown->specialButton()->isEnabled()) << "no jewels";
  // The jewel balance is approached from below: 0, then 499, then 500, which is the first amount
  // that covers the special reincarnation.
  AppData::getInstance().addGem(499);
  stepFrames(1);
  EXPECT_FALSE(shown->specialButton()->isEnabled()) << "499 jewels";
  AppData::getInstance().addGem(1);
  stepFrames(1);
  EXPECT_TRUE(shown->specialButton()->isEnabled()) << "500 jewels";
}

TEST_F(MagicListTest, TheConfirmationShowsTheRewardsAndGuardsTheSpecialOne) {
  startGame();
  stopTheBattle();
  reachAPayingStage();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  // One jewel short of the 500 that a special reincarnation costs.
  AppData::getInstance().addGem(499);
  tapNode(shown->normalButton());
  stepFrames(1);
  // This pointer holds only while the popup is open. After the tap on its "no" button the test
  // asks shown->info() again instead of using it.
  ReincrnationInfoLayer* info = shown->info();
  ASSERT_NE(info, nullptr);
  // The popup remembers which of the two buttons opened it, although it offers both
  // reincarnations.
  EXPECT_FALSE(info->isSpecial());
  EXPECT_TRUE(shows(info->popup(), "popup_tensei.png"));
  auto expectAmounts = [&] {
    // The popup cuts fractions off where "%.0f" would round: 12.6 crystals appear as 12個. Hence
    // the std::trunc before formatting.
    EXPECT_EQ(info->normalAmount()->getText(),
              rewardText(std::trunc(Reincarnation::crystalsFor(false))) + "個");
    EXPECT_EQ(info->specialAmount()->getText(),
              rewardText(std::trunc(Reincarnation::crystalsFor(true))) + "個");
  };
  expectAmounts();
  EXPECT_EQ(game_label::textColor(*info->specialAmount()), game_label::kHighlight);

  // The amounts follow the stage within a second.
  const std::string first = info->normalAmount()->getText();
  AppData::getInstance().setNextStageData();
  // Just over the one-second refresh, so exactly one update is sure to have happened.
  step(1.05);
  EXPECT_NE(info->normalAmount()->getText(), first);
  expectAmounts();

  // While it is open nothing under it takes a touch.
  tap({32, 25});
  stepFrames(1);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeReincarnation) << "the tab bar is shut off";
  const float offset = shown->table()->offset().y;
  // A notch of -1 moves the list towards its end when nothing covers it, as the scrolling test
  // shows.
  engine::TouchDispatcher::getInstance().wheel(dragPoint(), -1);
  EXPECT_EQ(shown->table()->offset().y, offset) << "nor does the list scroll";

  // 499 jewels: the special button is pressable here but leads to the shop.
  EventCount shop(kShopMoveShow);
  EventCount farewell(kReincarnationEvent);
  // Unlike the screen's own special button, which is off below 500 jewels, this one stays on so
  // that the press can lead to the shop.
  ASSERT_TRUE(info->specialButton()->isEnabled());
  tapNode(info->specialButton());
  step(0.5);
  EXPECT_EQ(shop.count, 1);
  // Compared by address: it must be the same popup, not one that was closed and opened again.
  EXPECT_EQ(shown->info(), info) << "the popup stays";
  EXPECT_EQ(farewell.count, 0);
  // The jewel-shortage prompt comes up above it; saying no leaves the popup.
  auto* prompt = PopupLayer::openOn<GemShortageLayer>(scene());
  ASSERT_NE(prompt, nullptr);
  tapNode(prompt->noButton());
  step(0.5);
  EXPECT_EQ(shown->info(), info);

  tapNode(info->noButton());
  step(0.5);
  EXPECT_EQ(shown->info(), nullptr);
  EXPECT_EQ(farewell.count, 0) << "closing it reincarnates nothing";
  tap({32, 25});
  stepFrames(1);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeQuest) << "touches reach the scene again";
}

TEST_F(MagicListTest, TheFirstAffordableEntryIsBoughtWithCrystals) {
  startGame();
  stopTheBattle();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  MagicListCell* first = row(0);
  ASSERT_NE(first, nullptr);
  MagicData& shop = MagicData::getInstance();
  // Kept as a copy, so that the whole entry can be compared after the refused press.
  const engine::ValueMap before = shop.getItem(first->magicId());
  ASSERT_EQ(engine::valueAt(before, "next_item_get_currency_id").asInt(), 2);
  const double price = engine::valueAt(before, "next_item_get_currency").asDouble();
  // One crystal less than the price must still be a positive balance for the "one short" case.
  ASSERT_GT(price, 1);
  EXPECT_EQ(first->priceLabel()->getText(),
            engine::valueAt(before, "next_item_get_currency").asString() + " 個");
  EXPECT_TRUE(shows(first->currencyIcon(), "icon_crystal_big.png"));

  // One crystal short: the button is off and a press changes nothing.
  setBalance(2, price - 1);
  // Rows check the balance once a second, so 1.05 s is the shortest wait that is sure to include a
  // check.
  step(1.05);
  EXPECT_FALSE(first->button()->isEnabled());
  tapNode(first->button());
  stepFrames(1);
  // Comparing the whole entry also catches a press that changed the next price or a text but not
  // the level.
  EXPECT_EQ(shop.getItem(first->magicId()), before);
  EXPECT_EQ(AppData::getInstance().getCrystal(), whole(price - 1));

  // Enough: the button comes on within a second and buys the level.
  AppData::getInstance().addCrystal(1);
  step(1.05);
  ASSERT_TRUE(first->button()->isEnabled());
  tapNode(first->button());
  stepFrames(1);
  const engine::ValueMap after = shop.getItem(first->magicId());
  EXPECT_EQ(engine::valueAt(after, "item_lv").asInt(), 1);
  // The balance was exactly the price, so a purchase leaves zero. Any rest or shortage means that
  // another amount was charged.
  EXPECT_EQ(AppData::getInstance().getCrystal(), Bigint(0));
  EXPECT_EQ(first->levelLabel()->getText(), "Lv.1");
  EXPECT_TRUE(shows(first->background(), "bord_1.png"));
  // The next price goes through the digit grouping, which writes 1200 as "1,200".
  EXPECT_EQ(first->priceLabel()->getText(),
            Common::getInstance().getNumComma(
                engine::valueAt(after, "next_item_get_currency").asString()) +
                " 個");
  EXPECT_EQ(first->nextLevelLabel()->getText(),
            engine::valueAt(after, "next_item_txt1").asString());
  // Waits for the next check of the row: with nothing left the button must go off again without a
  // press.
  step(1.05);
  EXPECT_FALSE(first->button()->isEnabled()) << "the next level is not covered";
  EXPECT_EQ(label(MainSceneTag::kCrystalLabel), "0") << "the header follows";
}

TEST_F(MagicListTest, AnEntryAtItsLastLevelShowsDashesAndCannotBeBought) {
  // The stores are started without a scene so that the entry is already at its last level when the
  // row is first built.
  startStores();
  MagicData& shop = MagicData::getInstance();
  const std::string id = engine::valueAt(shop.getItemList()[0].asMap(), "magic_id").asString();
  // Enough to pay for the levels on the way up. If it were not, the assertion after the loop would
  // stop the test.
  AppData::getInstance().addCrystal(1e12);
  // The limit of 200 rounds keeps an entry that does not reach its last level from hanging the
  // test.
  for (int guard = 0;
       guard < 200 && engine::valueAt(shop.getItem(id), "item_lv_max_flag").asInt() != 1; ++guard)
    shop.levelupItem(id);
  ASSERT_EQ(engine::valueAt(shop.getItem(id), "item_lv_max_flag").asInt(), 1);
  showMainScene();
  stopTheBattle();
  openByTab();
  MagicListCell* first = row(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->priceLabel()->getText(), "--");
  EXPECT_TRUE(shows(first->currencyIcon(), "icon_crystal_off_big.png"));
  EXPECT_FALSE(first->button()->isEnabled());
  // Read after the levels are paid and the battle has stopped, so a later difference can only come
  // from the press.
  const Bigint crystals = AppData::getInstance().getCrystal();
  const engine::ValueMap entry = shop.getItem(id);
  tapNode(first->button());
  // Long enough for a refresh of the row, which must not switch the button back on.
  step(1.05);
  EXPECT_EQ(AppData::getInstance().getCrystal(), crystals) << "nothing paid again";
  EXPECT_EQ(shop.getItem(id), entry);
  EXPECT_FALSE(first->button()->isEnabled());
}

// Each currency on one entry of a test table: one short of the price, then
// exactly the price.
struct CurrencyCase {
  // The ids are those of setBalance(): 1 gold, 2 crystals, 3 jewels.
  int currencyId;
  const char* icon;
  bool pressableWhenShort;  // and then leads to the jewel shop
};

// The table is replaced in SetUp(), before the test body starts the game, because the stores load
// their tables at the start.
class MagicListCurrencyTest : public MagicListTest,
                              public ::testing::WithParamInterface<CurrencyCase> {
 protected:
  void SetUp() override {
    MagicListTest::SetUp();
    // The test's own directory is listed first so that the table written there is found in place
    // of the packaged one. The packaged roots still supply the rest.
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    const std::string currency = std::to_string(GetParam().currencyId);
    // Two levels priced at 1200 and 2500, both in the currency of the case. Level 2 is needed so
    // that a price is left to show after the first purchase.
    writeTable("magic/magic_1",
               "item_lv,item_get_currency_id,item_get_currency,item_value,item_turn,"
               "item_probability,item_stage_start,item_stage_end,item_txt1,item_txt2",
               {"1," + currency + ",1200,125,0,0,0,0,攻撃力 ×1.25,効果は永続",
                "2," + currency + ",2500,150,0,0,0,0,攻撃力 ×1.50,効果は永続"});
  }
};

TEST_P(MagicListCurrencyTest, ShortOfThePriceThenExactlyIt) {
  const CurrencyCase& c = GetParam();
  startGame();
  stopTheBattle();
  // One short of 1200, and set before the screen opens, so the row has to be right when first
  // built and not only after a refresh.
  setBalance(c.currencyId, 1199);
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  MagicListCell* first = row(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->priceLabel()->getText(), "1,200 個");
  EXPECT_TRUE(shows(first->currencyIcon(), c.icon));
  EXPECT_EQ(first->button()->isEnabled(), c.pressableWhenShort);

  EventCount jewelShop(kShopMoveShow);
  tapNode(first->button());
  stepFrames(1);
  EXPECT_EQ(jewelShop.count, c.pressableWhenShort ? 1 : 0);
  first->levelUp();  // the press itself refuses too, where the button is off
  // For jewels one event comes from the tap and one from the direct call. For gold and crystals
  // both are refused in silence.
  EXPECT_EQ(jewelShop.count, c.pressableWhenShort ? 2 : 0);
  EXPECT_EQ(engine::valueAt(MagicData::getInstance().getItem("1"), "item_lv").asInt(), 0);
  // Short of jewels, the shortage prompt came up once; saying no closes it.
  auto* prompt = PopupLayer::openOn<GemShortageLayer>(scene());
  EXPECT_EQ(prompt != nullptr, c.pressableWhenShort);
  if (prompt) {
    // The prompt has to be closed before the row is tapped again, since an open popup keeps
    // touches from what lies under it.
    tapNode(prompt->noButton());
    stepFrames(2);
  }

  // 1199 + 1 = 1200, exactly the price: the comparison must accept equality.
  AppData::getInstance().addCurrencyOfId(c.currencyId, 1);
  step(1.05);
  ASSERT_TRUE(first->button()->isEnabled());
  tapNode(first->button());
  stepFrames(1);
  EXPECT_EQ(engine::valueAt(MagicData::getInstance().getItem("1"), "item_lv").asInt(), 1);
  EXPECT_EQ(first->priceLabel()->getText(), "2,500 個");
  EXPECT_EQ(jewelShop.count, c.pressableWhenShort ? 2 : 0) << "bought, not sent to the shop";
  const AppData& app = AppData::getInstance();
  // The balance of the currency under test must be used up exactly, 1200 - 1200 = 0, which also
  // shows that no other currency paid.
  const Bigint left = c.currencyId == 1   ? app.getCoin()
                      : c.currencyId == 2 ? app.getCrystal()
                                          : app.getGem();
  EXPECT_EQ(left, Bigint(0));
}

// The third field is true for jewels alone: a shortage there leads to the shop, while gold and
// crystals simply leave the button off. The tests are named after the currency id.
INSTANTIATE_TEST_SUITE_P(Currencies, MagicListCurrencyTest,
                         ::testing::Values(CurrencyCase{1, "icon_coin_big.png", false},
                                           CurrencyCase{2, "icon_crystal_big.png", false},
                                           CurrencyCase{3, "icon_dia_big.png", true}),
                         [](const auto& info) { return std::to_string(info.param.currencyId); });

// Dragging and the wheel go through the same steps, and the second starts where the first ended,
// so a round has to bring the list fully back to its start.
TEST_F(MagicListTest, TheListScrollsToItsLastRowByDragAndByWheel) {
  startGame();
  const size_t complaintsBefore = complaints().size();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  engine::TableView* table = shown->table();
  const engine::ValueVector& entries = MagicData::getInstance().getItemList();
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(entries.size()) - 1;
  const std::string lastName = engine::valueAt(entries.back().asMap(), "magic_name").asString();
  engine::TouchDispatcher& touches = engine::TouchDispatcher::getInstance();
  // An exact comparison of floats, which holds because the list has to stop on its limit and not
  // merely near it.
  auto atTheEnd = [&] { return table->offset().y == table->maxContainerOffset().y; };

  struct Way {
    const char* name;
    std::function<void()> towardTheEnd;
    std::function<void()> towardTheStart;
  };
  const engine::Point at = dragPoint();
  auto drag = [&](float dy) {
    touches.press(0, at);
    // Ten equal moves, so a drag of 120 goes in steps of 12, as a finger would and not in one
    // jump.
    for (int i = 1; i <= 10; ++i)
      touches.drag(0, {at.x, at.y + dy * static_cast<float>(i) / 10});
    touches.release(0, {at.x, at.y + dy});
  };
  // A drag upwards and a wheel notch of -1 both lead towards the end, where the offset is at its
  // maximum.
  const Way ways[] = {
      {"drag", [&] { drag(120); }, [&] { drag(-120); }},
      {"wheel", [&] { touches.wheel(at, -1); }, [&] { touches.wheel(at, 1); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NE(row(0), nullptr) << "starts at the top";
    // Rows outside the view have no cell. This also makes sure that the list is long enough to
    // need scrolling.
    EXPECT_EQ(row(last), nullptr);
    // At most 200 moves, so a list that is stuck fails at the assertion below instead of looping
    // for ever.
    for (int guard = 0; guard < 200 && !atTheEnd(); ++guard) {
      way.towardTheEnd();
      stepFrames(1);
    }
    ASSERT_TRUE(atTheEnd());
    MagicListCell* end = row(last);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->nameLabel()->getText(), lastName);
    EXPECT_TRUE(end->background()->isVisible());
    // A cell can exist while it is still cut off by the edge, so the name has to lie inside the
    // visible part.
    EXPECT_TRUE(table->getViewRectInWorld().contains(centreOf(end->nameLabel())));
    EXPECT_EQ(row(0), nullptr);
    for (int guard = 0; guard < 200 && row(0) == nullptr; ++guard) {
      way.towardTheStart();
      stepFrames(1);
    }
    // Row 0 gets its cell while it is still partly outside the view. The second loop goes on until
    // the offset is at its minimum, so the next round starts from the very top.
    for (int guard = 0; guard < 200 && table->offset().y != table->minContainerOffset().y;
         ++guard) {
      way.towardTheStart();
      stepFrames(1);
    }
    ASSERT_NE(row(0), nullptr);
  }
  EXPECT_EQ(complaints().size(), complaintsBefore) << complaints().back();
}

TEST_F(MagicListTest, ARowThatCannotBeShownStaysEmptyAndIsReportedOnce) {
  startStores();
  // A reference to the store's own list: the two entries are spoiled in place, after loading and
  // before the rows are built from them.
  engine::ValueVector& entries = MagicData::getInstance().getItemList();
  ASSERT_GT(entries.size(), 3u);
  // Two kinds of fault: an id that is not a number, and below it a price that is not one.
  entries[0].asMap()["magic_id"] = "abc";
  entries[1].asMap()["next_item_get_currency"] = "lots";
  showMainScene();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  for (std::ptrdiff_t broken : {0, 1}) {
    MagicListCell* cell = row(broken);
    // The spoiled row still has its cell, with its parts hidden, so the rows after it keep their
    // places.
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->background()->isVisible());
    EXPECT_FALSE(cell->button()->isVisible());
  }
  MagicListCell* fine = row(2);
  ASSERT_NE(fine, nullptr);
  EXPECT_TRUE(fine->button()->isVisible());
  EXPECT_EQ(fine->nameLabel()->getText(),
            engine::valueAt(entries[2].asMap(), "magic_name").asString());

  // Scrolled away and back: still one line per row.
  for (int notch = 0; notch < 60; ++notch)
    engine::TouchDispatcher::getInstance().wheel(dragPoint(), -1);
  // Going back builds the first rows once more, which is when a second report could appear.
  for (int notch = 0; notch < 60; ++notch)
    engine::TouchDispatcher::getInstance().wheel(dragPoint(), 1);
  // One refresh also passes, in case the timer would report the row again.
  step(1.05);
  // The log counts from 1, so index 0 is entry 1. The space after the number keeps "entry 10" from
  // matching.
  EXPECT_EQ(countLogged("reincarnation shop: entry 1 "), 1u);
  EXPECT_EQ(countLogged("reincarnation shop: entry 2 "), 1u);
  EXPECT_FALSE(row(0)->background()->isVisible());
}

// Confirmed on the screen, a reincarnation ends in a fresh main scene with
// the crystals credited, and a new process reads the same from disk.
struct ConfirmCase {
  bool special;
  // With 600 jewels the special case must end with 100, which tells paying 500 apart from emptying
  // the balance.
  double jewels;
};

class MagicListConfirmTest : public MagicListTest,
                             public ::testing::WithParamInterface<ConfirmCase> {};

// The battle is left running here, so the order of the readings matters: the pay just before the
// confirming tap, the balances just after the farewell has begun.
TEST_P(MagicListConfirmTest, EndsInAFreshSceneAndOnDisk) {
  const ConfirmCase& c = GetParam();
  startGame();
  reachAPayingStage();
  AppData& app = AppData::getInstance();
  app.addGem(c.jewels);
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  // Kept only to compare addresses; the old scene is gone by then and must not be used through
  // this pointer.
  MainScene* old = scene();
  const engine::Node::Handle oldScreen = shown->handle();
  const int runs = app.getReincarnationCount();
  EventCount farewell(kReincarnationEvent);

  engine::MenuItem* button = c.special ? shown->specialButton() : shown->normalButton();
  ASSERT_TRUE(button->isEnabled());
  tapNode(button);
  stepFrames(1);
  ASSERT_NE(shown->info(), nullptr);
  EXPECT_EQ(shown->info()->isSpecial(), c.special);
  // Read immediately before the tap, because the battle may still reach another stage and change
  // the amount.
  const double pay = Reincarnation::crystalsFor(c.special);
  tapNode(c.special ? shown->info()->specialButton() : shown->info()->normalButton());
  stepFrames(2);
  EXPECT_EQ(farewell.count, 1);
  // The game has stopped: from here only the reincarnation changes them.
  const Bigint crystals = app.getCrystal();
  // At this point neither the crystals are credited nor the 500 jewels taken, so both are still
  // expected below as a difference from these readings.
  const Bigint jewels = app.getGem();
  EXPECT_EQ(shown->info(), nullptr) << "the confirmation closed";

  // Long enough for the farewell to finish and the new scene to open.
  step(7);
  ASSERT_NE(scene(), nullptr);
  EXPECT_NE(scene(), old);
  EXPECT_FALSE(oldScreen) << "the old screen went with its scene";
  // The credit is the pay formatted with "%.0f", hence whole() and not the fractional amount.
  EXPECT_EQ(app.getCrystal(), crystals + whole(pay));
  EXPECT_EQ(app.getNowStageMain(), 1);
  EXPECT_EQ(app.getReincarnationCount(), runs + 1);
  // Only the special kind costs jewels: 600 - 500 = 100 when there were no others.
  const Bigint jewelsLeft = c.special ? jewels - Bigint(500) : jewels;
  EXPECT_EQ(app.getGem(), jewelsLeft);
  // The page the tab remembered opens again, and only its screen listens.
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(
      engine::EventDispatcher::getInstance().listenerCount(ReincrnationInfoLayer::kNormalYesEvent),
      1u);
  EXPECT_FALSE(screen()->normalButton()->isEnabled()) << "stage 1 pays nothing";

  restartFromDisk();
  // Fetched again after the restart, because the earlier reference belongs to the stores that were
  // torn down.
  const AppData& reread = AppData::getInstance();
  EXPECT_EQ(reread.getCrystal(), crystals + whole(pay));
  EXPECT_EQ(reread.getNowStageMain(), 1);
  EXPECT_EQ(reread.getReincarnationCount(), runs + 1);
  EXPECT_EQ(reread.getGem(), jewelsLeft);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MagicListConfirmTest,
                         ::testing::Values(ConfirmCase{false, 0}, ConfirmCase{true, 600}),
                         [](const auto& info) {
                           return std::string(info.param.special ? "Special" : "Normal");
                         });

// The farewell takes several seconds during which the old screen is still on stage, so its timers,
// touches and popup have to be stopped explicitly and not merely by its destruction.
TEST_F(MagicListTest, AReincarnationWhileOpenStopsEverythingTheScreenRuns) {
  startGame();
  reachAPayingStage();
  MagicListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  shown->showInfo(false);
  ASSERT_NE(shown->info(), nullptr);
  const engine::Node::Handle info = shown->info()->handle();
  MagicListCell* first = row(0);
  ASSERT_NE(first, nullptr);
  // Both timers must be seen running first, or finding them stopped later would prove nothing.
  ASSERT_TRUE(first->isScheduled(MagicListCell::kRefreshTimer));
  ASSERT_TRUE(shown->isScheduled(MagicListLayer::kHeaderTimer));

  scene()->reincarnation(false);  // from elsewhere, with the screen open
  stepFrames(2);
  EXPECT_FALSE(info) << "the confirmation closed";
  EXPECT_FALSE(shown->isScheduled(MagicListLayer::kHeaderTimer));
  EXPECT_FALSE(first->isScheduled(MagicListCell::kRefreshTimer));

  // Nothing the screen scheduled runs any more: not the button check, not
  // the tips, not the rows; the list does not move.
  shown->normalButton()->setEnabled(false);
  first->button()->setEnabled(false);
  // With the buttons turned off by hand and plenty of crystals, a check that still ran would turn
  // them on again and give itself away.
  AppData::getInstance().addCrystal(1e9);
  const engine::Node::Handle tip = tagBelow(shown, MagicListLayer::kHeaderLabelTag)->handle();
  const float offset = shown->table()->offset().y;
  engine::TouchDispatcher::getInstance().wheel(dragPoint(), -3);
  shown->showInfo(true);
  // Longer than the 3 s between tips and the one-second refresh of the rows, so each would have
  // run at least once.
  step(4);
  EXPECT_FALSE(shown->normalButton()->isEnabled());
  EXPECT_FALSE(first->button()->isEnabled());
  EXPECT_TRUE(tip);
  EXPECT_EQ(shown->table()->offset().y, offset);
  EXPECT_EQ(shown->info(), nullptr) << "no confirmation during the farewell";

  const engine::Node::Handle screenHandle = shown->handle();
  // Together with the 4 s before, this makes the 7 s that the confirmation test also allows for
  // the change of scene.
  step(3);
  EXPECT_FALSE(screenHandle) << "gone with the old scene";
  EXPECT_EQ(AppData::getInstance().getNowStageMain(), 1);
}

}  // namespace
