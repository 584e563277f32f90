// The six prompts and presents on the packaged content, through the real
// nodes and by touch: when each comes, what its buttons do, that each credit
// is made once, and that nothing behind an open popup can be touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/MainScene.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/FirstLoadingScene.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTMenuType.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "host/DesktopHost.h"
#include "shop/GemShortageLayer.h"
#include "shop/LoginBonusLayer.h"
#include "shop/ReleasePresentLayer.h"
#include "shop/ReviewLayer.h"
#include "shop/StaminaPlusLayer.h"
#include "shop/VersionUpPresentLayer.h"
#include "state/AppData.h"
#include "tutorial/TutorialData.h"

namespace {

using screen_test::firstBelow;
using screen_test::tapNode;

constexpr int64_t kDay = 86400;
// A tap here moves MainScene::nowPage to the shop, provided no popup lies over it.
constexpr engine::Point kShopTab{288, 25};

// Finds popups by type in the running scene and works them through touches, so a test also notices
// when something lies in front of a button.
class PromptsTest : public MainSceneFixture {
 protected:
  static engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
  static AppData& app() { return AppData::getInstance(); }
  static double gem() { return app().getValue("gem").asDouble(); }
  // Spends the whole balance first, so the result is the given amount whatever the start or an
  // earlier round left behind.
  static void setGem(double amount) {
    app().useGem(gem());
    app().addGem(amount);
  }

  // A start that brings no prompt of its own: not the third, no update, and
  // (with the tutorial pending) no login present.
  void startQuietly() {
    // The stored figure counts the starts before this one: 2 would make this the third and bring
    // the review request.
    defaults().setDouble(UserDefaultKeys::kRunningCount, 5);
    defaults().setString(UserDefaultKeys::kCurrentAppVersion, "9.9.9");
    startGame();
    step(1.1);
  }
  static void finishTutorials() {
    TutorialData& tutorials = TutorialData::getInstance();
    // Ends when no page is pending, which getNextTutorial reports as 0. Each page has to be saved
    // as ended, or the same one would come back forever.
    for (int page = tutorials.getNextTutorial(); page != 0; page = tutorials.getNextTutorial())
      tutorials.saveShowEnded(page);
  }

  // Gives the first match below the current scene, or null if there is none. The predicate has
  // already proved the type by dynamic_cast, which is why the static_cast holds.
  template <typename T>
  T* popup() const {
    engine::Node* root = engine::SceneRunner::getInstance().current();
    return static_cast<T*>(
        firstBelow(root, [](engine::Node* node) { return dynamic_cast<T*>(node) != nullptr; }));
  }
  // Counts every match, so it reveals a second copy of a popup that popup() would hide by stopping
  // at the first.
  template <typename T>
  size_t popupCount() const {
    size_t count = 0;
    countBelow<T>(engine::SceneRunner::getInstance().current(), count);
    return count;
  }
  // Walks all descendants but does not test the starting node itself.
  static void countStamps(engine::Node* node, size_t& count) {
    for (const auto& child : node->getChildren()) {
      if (screen_test::shows(child.get(), LoginBonusLayer::kStamp)) ++count;
      countStamps(child.get(), count);
    }
  }
  template <typename T>
  static void countBelow(engine::Node* node, size_t& count) {
    if (!node) return;
    for (const auto& child : node->getChildren()) {
      if (dynamic_cast<T*>(child.get())) ++count;
      countBelow<T>(child.get(), count);
    }
  }
  // Taps a button where it is drawn, then lets the frame end.
  void press(const engine::Node* button) {
    // A null button ends press alone, not the test that called it. Tests therefore assert the
    // popup before they use its buttons.
    ASSERT_NE(button, nullptr);
    tapNode(button);
    stepFrames(1);
  }
};

TEST_F(PromptsTest, TheShortagePromptLeadsToTheShopOrCloses) {
  startQuietly();
  // No comes first on purpose: yes leaves the game on the shop page, and a later no round would
  // then wrongly find nowPage already there.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    // The second event arrives while the first prompt is still open and must not stack another one
    // on it.
    for (int sent = 0; sent < 2; ++sent)
      engine::EventDispatcher::getInstance().send("ZT_EVENT_SHOP_MOVE_SHOW");
    EXPECT_EQ(popupCount<GemShortageLayer>(), 1u) << "one prompt at a time";
    auto* prompt = popup<GemShortageLayer>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getLocalZOrder(), PopupLayer::kFrontOrder);
    EXPECT_EQ(prompt->title()->getText(), "ジュエルが足りません");
    EXPECT_EQ(prompt->message()->getText(), "ジュエル購入ページへ遷移しますか？");
    press(yes ? prompt->yesButton() : prompt->noButton());
    EXPECT_EQ(popup<GemShortageLayer>(), nullptr);
    EXPECT_EQ(MainScene::nowPage == ZTMenuTypeShop, yes);
  }
}

TEST_F(PromptsTest, NothingBehindAPopupCanBeTouched) {
  startQuietly();
  engine::EventDispatcher::getInstance().send("ZT_EVENT_SHOP_MOVE_SHOW");
  auto* prompt = popup<GemShortageLayer>();
  ASSERT_NE(prompt, nullptr);
  tap(kShopTab);
  stepFrames(1);
  EXPECT_NE(MainScene::nowPage, ZTMenuTypeShop) << "the tab under the popup took the touch";
  EXPECT_TRUE(engine::TouchDispatcher::getInstance().wheel(kShopTab, -1))
      << "the popup takes the wheel too";
  // A touch on the frame but off the buttons does nothing either.
  tap({160, 284});
  stepFrames(1);
  EXPECT_EQ(popup<GemShortageLayer>(), prompt);
  press(prompt->noButton());
  // The same tap that did nothing earlier now opens the shop, which proves that the point is right
  // and that the popup was what stopped it.
  tap(kShopTab);
  step(0.1);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeShop) << "once closed, the game takes touches again";
}

struct StaminaCase {
  double jewels;
  bool refilled;
};

TEST_F(PromptsTest, TheStaminaRefillCostsFiftyJewelsOrBringsTheShortagePrompt) {
  startQuietly();
  // One jewel short and exactly enough: 49 must leave both figures untouched, 50 must go down to
  // 0.
  for (const StaminaCase c : {StaminaCase{49, false}, StaminaCase{50, true}}) {
    SCOPED_TRACE(c.jewels);
    Common& common = Common::getInstance();
    // Empties the stamina, so a refill is visible as the step from 0 to 3.
    common.useStamina(common.getStamina());
    ASSERT_EQ(common.getStamina(), 0);
    setGem(c.jewels);
    auto* refill = PopupLayer::open(scene(), StaminaPlusLayer::create());
    ASSERT_NE(refill, nullptr);
    // The refill sits at the middle order and the shortage prompt at the front order, so a
    // shortage prompt is drawn above popups of this kind.
    EXPECT_EQ(refill->getLocalZOrder(), PopupLayer::kMiddleOrder);
    EXPECT_EQ(refill->message()->getText(),
              "ジュエルを50個消費して\nスタミナを全回復できます。全回復しますか？");
    press(refill->yesButton());
    EXPECT_EQ(popup<StaminaPlusLayer>(), nullptr);
    EXPECT_EQ(common.getStamina(), c.refilled ? 3 : 0);
    EXPECT_DOUBLE_EQ(gem(), c.refilled ? 0 : c.jewels);
    auto* shortage = popup<GemShortageLayer>();
    EXPECT_EQ(shortage != nullptr, !c.refilled);
    // Left open, this prompt would still be found in the next round, which expects none.
    if (shortage) press(shortage->noButton());
  }
}

struct LoginCase {
  const char* name;
  int lastDay;  // "LoginBonusNum" before the start
  int today;
  const char* currency;  // the store figure credited
  double amount;
};

// The packaged cycle: day 1 10 crystals, day 2 20 jewels, day 5 gold, day 7
// 100 jewels (the table's own ids: 1 gold, 2 jewels, 3 crystals).
const LoginCase kLoginCases[] = {
    {"FirstDayCrystals", 0, 1, "crystal", 10},
    {"SecondDayJewels", 1, 2, "gem", 20},
    {"FifthDayGold", 4, 5, "coin", 100000000000.0},
    {"LastDayJewels", 6, 7, "gem", 100},
    {"AfterTheLastDayTheCycleWraps", 7, 1, "crystal", 10},
};

class LoginPopupTest : public PromptsTest, public ::testing::WithParamInterface<LoginCase> {};

// Follows one present from the start of the game to its closing: the calendar appears, the stamp
// lands, the collect button pays, and the popup goes away by itself.
TEST_P(LoginPopupTest, ComesOnANewDayWithItsDayAndCurrencyCreditedOnce) {
  const LoginCase& c = GetParam();
  defaults().setInt(UserDefaultKeys::kLoginBonusNum, c.lastDay);
  // The last present lies exactly 86400 seconds back, so this start falls on a new day.
  defaults().setInt(UserDefaultKeys::kLoginBonusDate, static_cast<int>(clock().now()) - kDay);
  defaults().setDouble(UserDefaultKeys::kRunningCount, 5);
  defaults().setString(UserDefaultKeys::kCurrentAppVersion, "9.9.9");
  startStores();
  // A pending tutorial holds the login present back, so the pages are ended before the main scene
  // is shown.
  finishTutorials();
  showMainScene();
  step(1.1);
  auto* login = popup<LoginBonusLayer>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->today(), c.today);
  // A return from the background while it is up brings no second present.
  const engine::Value ignored(0.0);
  // Sent while the calendar is open; the count below must stay at one.
  engine::EventDispatcher::getInstance().send("ZT_EVENT_BACKGROUND_LOGIN_BONUS", &ignored);
  EXPECT_EQ(popupCount<LoginBonusLayer>(), 1u);
  ASSERT_EQ(login->dayPictures().size(), 7u);
  for (engine::Sprite* picture : login->dayPictures())
    ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(screen_test::shows(login->todayPicture(),
                                 "login/loginbonus_" + std::to_string(c.today) + ".png"));
  ASSERT_NE(login->todayStamp(), nullptr);
  // The stamp is there from the beginning but invisible. The 0.8 seconds stepped next are enough
  // for it to become opaque and settle at its final scale.
  EXPECT_EQ(login->todayStamp()->getOpacity(), 0);
  step(0.8);
  EXPECT_EQ(login->todayStamp()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(login->todayStamp()->getScale(), LoginBonusLayer::kDayScale);

  const double before = app().getValue(c.currency).asDouble();
  const double gemBefore = gem();
  // The popup stays open for a second after collecting, so the second press can still reach the
  // button and must not pay again.
  press(login->collectButton());
  press(login->collectButton());
  EXPECT_DOUBLE_EQ(app().getValue(c.currency).asDouble(), before + c.amount);
  // Catches a present paid into jewels as well as its own currency. In the jewel rows the check
  // above already covers the balance.
  if (std::string(c.currency) != "gem") {
    EXPECT_DOUBLE_EQ(gem(), gemBefore);
  }
  // The number of the day just taken is stored, not a running total: after day 7 the wrapped
  // present stores 1.
  EXPECT_EQ(defaults().getInt(UserDefaultKeys::kLoginBonusNum), c.today);
  EXPECT_EQ(popup<LoginBonusLayer>(), login) << "it stays a second";
  step(1.1);
  EXPECT_EQ(popup<LoginBonusLayer>(), nullptr);

  // A second start the same day brings no present.
  showMainScene();
  step(1.1);
  EXPECT_EQ(popup<LoginBonusLayer>(), nullptr);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so a new case needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Days, LoginPopupTest, ::testing::ValuesIn(kLoginCases),
                         [](const ::testing::TestParamInfo<LoginCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PromptsTest, TheLoginCalendarStampsEveryDayTakenSoFar) {
  startQuietly();
  // The argument is the number of days already taken, so 3 opens the calendar on day 4.
  auto* login = PopupLayer::open(scene(), LoginBonusLayer::create(3));
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->today(), 4);
  size_t stamps = 0;
  countStamps(login, stamps);
  EXPECT_EQ(stamps, 4u) << "days 1 to 3 and today";
  // The first line holds five days, the next the rest, 51.5 points apart.
  const auto& days = login->dayPictures();
  EXPECT_FLOAT_EQ(days[1]->getPositionX() - days[0]->getPositionX(), 51.5f);
  EXPECT_FLOAT_EQ(days[5]->getPositionX(), days[0]->getPositionX());
  // The vertical axis points upwards, so the first line has the larger value and the difference is
  // positive.
  EXPECT_FLOAT_EQ(days[0]->getPositionY() - days[5]->getPositionY(), 66.5f);
}

class ReviewPopupTest : public PromptsTest, public ::testing::WithParamInterface<double> {};

// The parameter is the count before the start. Of 1, 2 and 3 only 2 makes this the third start;
// the others check the starts on either side.
TEST_P(ReviewPopupTest, ComesOnTheThirdStartOnlyAndNoDoesNothingElse) {
  const double startsBefore = GetParam();
  defaults().setDouble(UserDefaultKeys::kRunningCount, startsBefore);
  defaults().setString(UserDefaultKeys::kCurrentAppVersion, "9.9.9");
  startGame();
  step(1.1);
  auto* review = popup<ReviewLayer>();
  // Checks absence as well as presence; in the rounds without a request there is nothing further
  // to test.
  ASSERT_EQ(review != nullptr, startsBefore == 2);
  if (!review) return;
  EXPECT_EQ(review->getLocalZOrder(), PopupLayer::kMiddleOrder);
  EXPECT_EQ(review->title()->getText(), "レビューのご依頼");
  const double before = gem();
  press(review->noButton());
  EXPECT_EQ(popup<ReviewLayer>(), nullptr);
  EXPECT_TRUE(DesktopHost::getInstance().openedUrls().empty()) << "no opens nothing";
  EXPECT_DOUBLE_EQ(gem(), before);
}

INSTANTIATE_TEST_SUITE_P(Starts, ReviewPopupTest, ::testing::Values(1.0, 2.0, 3.0));

TEST_F(PromptsTest, ReviewYesOpensTheStorePage) {
  startQuietly();
  // Opened directly, so the result of yes does not depend on the number of starts.
  auto* review = PopupLayer::open(scene(), ReviewLayer::create());
  ASSERT_NE(review, nullptr);
  press(review->yesButton());
  EXPECT_EQ(popup<ReviewLayer>(), nullptr);
  EXPECT_EQ(DesktopHost::getInstance().openedUrls(),
            std::vector<std::string>{"market://details?id=jp.zentrel.idlerpg"});
}

TEST_F(PromptsTest, VersionUpPresentComesOnceAfterAnUpdateFromAnOldVersion) {
  defaults().setDouble(UserDefaultKeys::kRunningCount, 5);
  defaults().setString(UserDefaultKeys::kCurrentAppVersion, "1.0.5");
  startGame();
  step(1.1);
  auto* present = popup<VersionUpPresentLayer>();
  ASSERT_NE(present, nullptr);
  EXPECT_EQ(present->title()->getText(), "ジュエル100個プレゼント");
  const double before = gem();
  // The point is worked out once, before any tap. The first tap may close the popup, and asking
  // present for its button after that could use a destroyed node.
  const engine::Point yes = screen_test::centreOf(present->yesButton());
  for (int taps = 0; taps < 2; ++taps) {
    tap(yes);
    stepFrames(1);
  }
  EXPECT_DOUBLE_EQ(gem(), before + 100);
  EXPECT_EQ(popup<VersionUpPresentLayer>(), nullptr);
  // Showing the main scene again must bring neither the popup nor another 100 jewels.
  for (int start = 0; start < 2; ++start) {
    showMainScene();
    step(1.1);
    EXPECT_EQ(popup<VersionUpPresentLayer>(), nullptr);
  }
  EXPECT_DOUBLE_EQ(gem(), before + 100);
}

TEST_F(PromptsTest, TheFrontPopupTakesTheTouchWhenTwoAreOpen) {
  // The third start after an update brings the review request and, drawn
  // above it, the version-up present.
  defaults().setDouble(UserDefaultKeys::kRunningCount, 2);
  defaults().setString(UserDefaultKeys::kCurrentAppVersion, "1.0.5");
  startGame();
  step(1.1);
  auto* review = popup<ReviewLayer>();
  auto* present = popup<VersionUpPresentLayer>();
  ASSERT_NE(review, nullptr);
  ASSERT_NE(present, nullptr);
  const double before = gem();
  // The review's no button lies under the version-up frame: that frame
  // swallows the touch.
  press(review->noButton());
  EXPECT_EQ(popup<ReviewLayer>(), review);
  press(present->yesButton());
  EXPECT_DOUBLE_EQ(gem(), before + 100);
  // The same press that was swallowed before now reaches the review, because the popup in front
  // has closed.
  press(review->noButton());
  EXPECT_EQ(popup<ReviewLayer>(), nullptr);
}

// The total is what both pages pay together: 100 for the first page, and another 100 if the box
// holds the prize.
struct BoxCase {
  int box;
  double total;
};

class ReleasePopupTest : public PromptsTest, public ::testing::WithParamInterface<BoxCase> {
 protected:
  // The first start: the opening scrolls, then the present comes on top.
  ReleasePresentLayer* openingPresent() {
    startStores();
    engine::SceneRunner::getInstance().runFirst(FirstLoadingScene::createScene());
    // The present comes once the scroll has ended, so the wait is the scroll time plus a small
    // margin.
    step(FirstLoadingScene::kScrollSeconds + 0.2);
    return popup<ReleasePresentLayer>();
  }
};

TEST_P(ReleasePopupTest, TheBoxGameIsPlayedByTouchWithOnePick) {
  const BoxCase c = GetParam();
  ReleasePresentLayer* present = openingPresent();
  ASSERT_NE(present, nullptr);
  FirstLoadingScene* opening = FirstLoadingScene::running();
  ASSERT_NE(opening, nullptr);
  const double before = gem();
  EXPECT_EQ(present->title()->getText(), "リリース記念プレゼント!");
  // Yes pays the first 100 at once and turns to page 2, which has no yes button; from there the
  // boxes are the way on.
  press(present->yesButton());
  EXPECT_DOUBLE_EQ(gem(), before + 100);
  ASSERT_EQ(present->page(), 2);
  EXPECT_EQ(present->yesButton(), nullptr);
  EXPECT_EQ(present->title()->getText(), "宝箱チャンス!!");
  for (int tag = 10001; tag <= 10005; ++tag)
    ASSERT_NE(present->box(tag), nullptr);

  // Taps the box's own origin, converted to world coordinates, so the test does not depend on the
  // layout.
  tap(present->box(c.box)->toWorld({0, 0}));
  stepFrames(1);
  EXPECT_EQ(present->pickedBox(), c.box);
  // Any box but the picked one will do: 10002 when 10001 was picked, otherwise 10001.
  const int other = c.box == 10001 ? 10002 : 10001;
  tap(present->box(other)->toWorld({0, 0}));
  stepFrames(1);
  EXPECT_EQ(present->pickedBox(), c.box) << "only the first pick counts";
  // The box tapped second must keep its closed animation, so the late touch leaves no visible
  // trace either.
  EXPECT_EQ(present->box(other)->getAnimationName(), "ss_drop/box1");
  EXPECT_EQ(present->box(c.box)->getAnimationName(), "ss_drop/box1_open");

  step(0.7);
  const bool prize = c.box == 10003;
  for (const char* sign : {"icon_chance_atari.png", "icon_chance_hazure.png"}) {
    const bool shown = firstBelow(present, [sign](engine::Node* node) {
                         return screen_test::shows(node, sign);
                       }) != nullptr;
    // Exactly one sign may show. With box 10003 the atari sign is expected and the hazure sign is
    // not; with another box it is the reverse.
    EXPECT_EQ(shown, prize == (std::string(sign) == "icon_chance_atari.png")) << sign;
  }
  // Nothing is pressed here: the popup closes by itself within this time.
  step(1.5);
  EXPECT_EQ(popup<ReleasePresentLayer>(), nullptr);
  EXPECT_DOUBLE_EQ(gem(), before + c.total);
  EXPECT_FALSE(opening->hasLeft()) << "the touches went to the popup, not the opening";
  // The same kind of tap now reaches the opening, so the popup alone had kept it from leaving.
  tap({160, 284});
  EXPECT_TRUE(opening->hasLeft()) << "after the present a touch leads on";
}

// Covers the winning box and the two ends of the row, 10001 and 10005, which pay nothing beyond
// the first 100.
INSTANTIATE_TEST_SUITE_P(Boxes, ReleasePopupTest,
                         ::testing::Values(BoxCase{10003, 200}, BoxCase{10001, 100},
                                           BoxCase{10005, 100}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                           return "Box" + std::to_string(info.param.box);
                         });

}  // namespace
