// The business list on the packaged content, through the real nodes of a
// running main scene on the virtual clock: opened by its tab, buying and
// levelling businesses by tap and by holding the button, single runs and
// their time bars, 24-hour operation for gold and jewels, scrolling, the live
// refresh, rows with broken tables and a reincarnation while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "roster/QuestData.h"
#include "roster/QuestListHeader.h"
#include "roster/QuestListLayer.h"
#include "roster/QuestListRow.h"
#include "state/AppData.h"

namespace {

using screen_test::centreOf;
using screen_test::shows;
using screen_test::tagBelow;
namespace Tag = QuestListTag;

constexpr engine::Point kTab1{32, 25};
// Turns seconds into steps for stepFrames: a run of 4 ticks spans about 240 frames.
constexpr int kFramesPerSecond = 60;
// The first business of the packaged tables: 薬草摘み, run time 4, level 1
// for 1,500,000,000 gold earning 16,000,000 a run, level 2 for 1,605,000,000
// earning 32,000,000; 24-hour operation for 20,000,000,000 gold or 30 jewels.
constexpr const char* kFirst = "1";
constexpr int kFirstRunTicks = 4;
// Amounts are kept as digits because Bigint and unit() take them that way. The 24-hour price of
// 20,000,000,000 would not fit a 32-bit int.
constexpr const char* kFirstLevel1Price = "1500000000";
constexpr const char* kFirstLevel2Price = "1605000000";
constexpr const char* kFirstLevel1Income = "16000000";
constexpr const char* kFirstAutoGold = "20000000000";
constexpr int kFirstAutoGems = 30;
constexpr size_t kBusinesses = 15;

// Expected texts go through the game's own formatter, so these tests check which amount is shown
// and not how amounts are written.
std::string unit(const std::string& amount) {
  return Common::getInstance().convZtUnit(amount);
}

// A missing label is recorded as a failure but does not end the test. The empty string lets the
// comparison of the caller go on and fail too.
std::string textOf(engine::Node* root, int tag) {
  auto* label = tagBelow<engine::Label>(root, tag);
  if (!label) {
    ADD_FAILURE() << "no label " << tag;
    return "";
  }
  return label->getText();
}

// The one item of a menu node (the buttons of the list are menus of one).
engine::MenuItem* itemOf(engine::Node* menu) {
  // Null stands for a missing menu, an empty one, or a first child that is not an item, so callers
  // can assert on one result.
  if (!menu || menu->getChildren().empty()) return nullptr;
  return dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get());
}

// Finds the parts of the screen by tag and drives them by touches, and sets balances and levels
// straight in the stores. Rows and buttons are looked up on each use, because buying and scrolling
// rebuild them and old pointers would dangle.
class QuestListTest : public MainSceneFixture {
 protected:
  // Tests that need their own tables write them after this and before startGame, so that the game
  // finds them in the first content root.
  void SetUp() override {
    MainSceneFixture::SetUp();
    // Tables written by a test come before the packaged ones.
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  }

  // Stops the battle, so that only the businesses pay gold.
  void quietBattle() {
    // Tests that compare exact balances call this before they note the starting amount. The three
    // seconds let the battle wind down first.
    scene()->stopBattle(false);
    step(3.0);
  }

  QuestListLayer* open() {
    tap(kTab1);
    stepFrames(1);
    auto* screen = find<QuestListLayer>(Tag::kScreen);
    EXPECT_NE(screen, nullptr) << "tab 1 opens the business list";
    return screen;
  }

  QuestListLayer* screen() const { return find<QuestListLayer>(Tag::kScreen); }
  // Null when the screen is closed or the row is out of view. Several tests use that second case
  // to prove that a row was dropped by scrolling.
  QuestListRow* row(size_t idx) const {
    QuestListLayer* list = screen();
    if (!list) return nullptr;
    return dynamic_cast<QuestListRow*>(list->table()->cellAt(static_cast<std::ptrdiff_t>(idx)));
  }
  engine::MenuItem* levelUpButton(size_t idx) const {
    return itemOf(tagBelow(row(idx), Tag::kLevelUpButton));
  }
  engine::MenuItem* startButton(size_t idx) const {
    return itemOf(tagBelow(row(idx), Tag::kStartButton));
  }
  engine::MenuItem* headerButton(ZtUseAutoType type) const {
    return itemOf(
        tagBelow(screen(), type == ZtUseAutoTypeGem ? Tag::kGemButton : Tag::kGoldButton));
  }
  float barScale(size_t idx) const {
    engine::Node* bar = tagBelow(row(idx), Tag::kBar);
    // Without a bar the answer is -1, below the scale of any drawn bar, so the comparisons of the
    // run test fail instead of passing by chance.
    return bar ? bar->getScaleX() : -1.0f;
  }

  // Returns the live entry of the store, not a copy, so a later call sees what a tap has changed.
  // An unknown id records a failure and yields a static empty map, which keeps the reference
  // valid.
  static engine::ValueMap& quest(const std::string& id) {
    for (engine::Value& value : QuestData::getInstance().getQuestList()) {
      if (engine::valueAt(value.asMap(), "quest_id").asString() == id) return value.asMap();
    }
    static engine::ValueMap none;
    ADD_FAILURE() << "no business " << id;
    return none;
  }
  // Level 0 means that the business has not been bought.
  static int levelOf(const std::string& id) {
    return engine::valueAt(quest(id), "quest_lv").asInt();
  }
  static bool forGood(const std::string& id) {
    return engine::valueAt(quest(id), "auto").asInt() == 1;
  }

  // Balances as their digits, so that failures read well.
  static std::string coin() { return AppData::getInstance().getCoin().toString(); }
  static std::string gem() { return AppData::getInstance().getGem().toString(); }
  static constexpr double kEverything = 1e300;
  // Sets the balance by emptying it and adding the amount as a double. The gold amounts used here,
  // up to 20,000,000,000, are whole numbers far below 2^53, so nothing is lost and tests can
  // compare digits.
  static void setCoin(const Bigint& amount) {
    AppData& app = AppData::getInstance();
    app.useCoin(kEverything);  // more than any balance: it empties
    app.addCoin(amount.toDouble());
  }
  static void setGem(int64_t amount) {
    AppData& app = AppData::getInstance();
    app.useGem(kEverything);
    app.addGem(static_cast<double>(amount));
  }
  // Buys the first `levels` levels of a business through the store.
  static void buyLevels(const std::string& id, int levels) {
    // Leaves a huge balance behind. A test that needs an exact amount must call setCoin after
    // buyLevels, not before.
    AppData::getInstance().addCoin(1e30);
    for (int i = 0; i < levels; ++i)
      QuestData::getInstance().leveUp(id);
  }

  // press, drag and release share touch id 0, so together they form one finger; tests use them
  // where a tap is too short.
  static void press(engine::Point at) { engine::TouchDispatcher::getInstance().press(0, at); }
  static void drag(engine::Point to) { engine::TouchDispatcher::getInstance().drag(0, to); }
  static void release(engine::Point at) { engine::TouchDispatcher::getInstance().release(0, at); }
};

TEST_F(QuestListTest, OpensFromItsTabWithTheFirstBusinessOnOfferAndUnbought) {
  startGame();
  QuestListLayer* list = open();
  ASSERT_NE(list, nullptr);
  // The plain number pins the tag itself, which a comparison with the constant would not do.
  EXPECT_EQ(list->getTag(), 500);
  EXPECT_EQ(list->table()->loadedCellCount(), static_cast<std::ptrdiff_t>(kBusinesses));

  QuestListRow* first = row(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(textOf(first, Tag::kName), "薬草摘み");
  EXPECT_EQ(textOf(first, Tag::kLevel), "未購入");
  EXPECT_EQ(textOf(first, Tag::kTime), "00分04秒") << "the run time of level 1";
  EXPECT_EQ(textOf(first, Tag::kIncome), unit(kFirstLevel1Income));
  EXPECT_EQ(textOf(first, Tag::kLevelUpPrice), unit(kFirstLevel1Price));
  // Before the first purchase the gain is the whole income of level 1, as there is no earlier
  // income to subtract.
  EXPECT_EQ(textOf(first, Tag::kGain), "+" + unit(kFirstLevel1Income));
  EXPECT_TRUE(shows(tagBelow(first, Tag::kRowBackground), "bord_2_off.png"));
  EXPECT_TRUE(shows(tagBelow(first, Tag::kPicture), "quest/quest_1.png"));
  EXPECT_FALSE(tagBelow(first, Tag::kStartButton)->isVisible());
  EXPECT_FALSE(tagBelow(first, Tag::kAutoMark)->isVisible());
  ASSERT_NE(levelUpButton(0), nullptr);
  EXPECT_TRUE(levelUpButton(0)->isEnabled()) << "the opening gold covers level 1";
  EXPECT_EQ(levelUpButton(0)->getTag(), 1) << "the button carries the business id";
  EXPECT_TRUE(shows(tagBelow(first, Tag::kLevelUpIcon), "icon_coin_big.png"));

  // The header offers the first business that does not yet run for 24 hours, here the first one of
  // the list.
  EXPECT_EQ(textOf(list, Tag::kHeaderQuestion), "『薬草摘み』を24時間営業にしますか？");
  EXPECT_TRUE(shows(tagBelow(list, Tag::kHeaderPicture), "quest/quest_1.png"));
  EXPECT_EQ(textOf(list, Tag::kGoldPrice), unit(kFirstAutoGold));
  EXPECT_EQ(textOf(list, Tag::kGemPrice), "30 個");
  for (ZtUseAutoType type : {ZtUseAutoTypeCoin, ZtUseAutoTypeGem}) {
    SCOPED_TRACE(type);
    ASSERT_NE(headerButton(type), nullptr);
    // The offer is shown before the business is bought, but neither payment can be used until it
    // has a level.
    EXPECT_FALSE(headerButton(type)->isEnabled()) << "the business is not bought";
    EXPECT_EQ(headerButton(type)->getTag(), 1);
  }
  EXPECT_TRUE(shows(tagBelow(list, Tag::kGoldIcon), "icon_coin_off_big.png"));
  EXPECT_TRUE(shows(tagBelow(list, Tag::kGemIcon), "icon_dia_off_big.png"));
  // googletest evaluates the message after a failed check and not otherwise, so front() is not
  // called on an empty list.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(QuestListTest, ATapBuysTheBusinessAndTheNextTapItsSecondLevel) {
  startGame();
  quietBattle();
  open();
  const Bigint before = AppData::getInstance().getCoin();
  screen_test::tapNode(levelUpButton(0));
  stepFrames(1);
  EXPECT_EQ(levelOf(kFirst), 1);
  EXPECT_EQ(coin(), (before - Bigint(kFirstLevel1Price)).toString());
  // Fetched after the tap, because letting go of the button rebuilds the rows.
  QuestListRow* first = row(0);
  EXPECT_EQ(textOf(first, Tag::kLevel), "Lv.1");
  EXPECT_TRUE(shows(tagBelow(first, Tag::kRowBackground), "bord_2.png")) << "rebuilt on release";
  EXPECT_TRUE(tagBelow(first, Tag::kStartButton)->isVisible());
  EXPECT_EQ(textOf(first, Tag::kLevelUpPrice), unit(kFirstLevel2Price));
  EXPECT_EQ(textOf(first, Tag::kGain), "+" + unit("16000000")) << "32,000,000 - 16,000,000";

  // A press held over one frame makes one call of the counter and the
  // release none: the counter's second call, which is ignored.
  const engine::Point at = centreOf(levelUpButton(0));
  press(at);
  stepFrames(1);
  release(at);
  EXPECT_EQ(levelOf(kFirst), 1) << "the second call of the counter is ignored";
  // One call from the tap and one from the frame of the held press. Calls 2 to 15 of the counter
  // buy nothing, so the level stays at 1.
  EXPECT_EQ(screen()->pressCount(), 2);
}

TEST_F(QuestListTest, AStartedRunFillsItsBarPaysAndGivesTheStartButtonBack) {
  startGame();
  quietBattle();
  buyLevels(kFirst, 1);
  open();
  ASSERT_TRUE(tagBelow(row(0), Tag::kStartButton)->isVisible());
  screen_test::tapNode(startButton(0));
  // The countdown is set by the tap itself, before a frame has passed.
  EXPECT_EQ(engine::valueAt(quest(kFirst), "quest_now_second").asInt(), kFirstRunTicks);
  ASSERT_TRUE(row(0)->isFollowingRun());
  EXPECT_FALSE(tagBelow(row(0), Tag::kStartButton)->isVisible());
  EXPECT_EQ(textOf(row(0), Tag::kTime), "00分04秒");

  const Bigint before = AppData::getInstance().getCoin();
  float last = barScale(0);
  EXPECT_LT(last, 0.3f) << "a fresh run starts nearly empty";
  bool sawFuller = false;
  // 4 * 60 - 10 = 230 frames, ending ten frames before the run does. Going further would catch the
  // bar as it falls back to empty and break the check that it only fills.
  for (int frame = 0; frame < kFirstRunTicks * kFramesPerSecond - 10; ++frame) {
    stepFrames(1);
    EXPECT_GE(barScale(0), last - 1e-6f) << "the bar only fills, frame " << frame;
    // Remembers whether the bar ever grew: the check above alone would also pass for a bar that
    // stands still.
    sawFuller = sawFuller || barScale(0) > last;
    last = barScale(0);
  }
  EXPECT_TRUE(sawFuller);
  // 230 of 240 frames is about 0.96 of the run; the bound of 0.8 leaves room for how the bar is
  // stepped.
  EXPECT_GT(last, 0.8f);
  EXPECT_NE(textOf(row(0), Tag::kTime), "00分04秒") << "the time counts down";
  // The payout comes one tick after the countdown has reached 0; the start
  // button waits for it.
  step(1.5);
  EXPECT_EQ(engine::valueAt(quest(kFirst), "quest_now_second").asInt(), 0);
  step(1.0);
  // Exact equality means one payout and no other income, which is why the battle had to be stopped
  // first.
  EXPECT_EQ(coin(), (before + Bigint(kFirstLevel1Income)).toString());
  ASSERT_NE(row(0), nullptr);
  EXPECT_TRUE(tagBelow(row(0), Tag::kStartButton)->isVisible());
  EXPECT_FALSE(row(0)->isFollowingRun());
}

TEST_F(QuestListTest, TheStartButtonStaysAwayWhileAFinishedRunWaitsForItsPayout) {
  startGame();
  quietBattle();
  buyLevels(kFirst, 1);
  open();
  screen_test::tapNode(startButton(0));
  // Step until the countdown has reached 0: the payout is due at the next tick.
  for (int frame = 0; frame < 10 * kFramesPerSecond; ++frame) {
    // The flag marks a run that has counted down but not paid. The loop gives up after ten
    // seconds, and the assertion below it then reports that the state was never reached.
    if (engine::valueAt(quest(kFirst), "once_end").asInt() == 1) break;
    stepFrames(1);
  }
  ASSERT_EQ(engine::valueAt(quest(kFirst), "once_end").asInt(), 1);
  // Half a second is shorter than the wait for the payout, so the row is looked at in the middle
  // of that state.
  stepFrames(kFramesPerSecond / 2);
  EXPECT_FALSE(tagBelow(row(0), Tag::kStartButton)->isVisible());
  EXPECT_EQ(barScale(0), 0.0f) << "the run is over";
  EXPECT_EQ(textOf(row(0), Tag::kTime), "00分00秒");
  // Scrolled away and back, the row is built again in that state.
  engine::TableView* table = screen()->table();
  // Moving the offset drops and builds rows at once. No frame is stepped here, so the clock stands
  // still and the payout cannot slip in between.
  table->setOffset(table->maxContainerOffset());
  ASSERT_EQ(row(0), nullptr);
  table->setOffset(table->minContainerOffset());
  ASSERT_NE(row(0), nullptr);
  // Confirms that the run is still unpaid; otherwise the rebuilt row would be checked in the wrong
  // state.
  ASSERT_EQ(engine::valueAt(quest(kFirst), "once_end").asInt(), 1);
  EXPECT_FALSE(tagBelow(row(0), Tag::kStartButton)->isVisible());
  EXPECT_TRUE(row(0)->isFollowingRun()) << "it waits for the payout";
  step(1.0);
  EXPECT_EQ(engine::valueAt(quest(kFirst), "once_end").asInt(), 0) << "paid";
  EXPECT_TRUE(tagBelow(row(0), Tag::kStartButton)->isVisible());
}

// One way to pay, with the name it gets in the test output.
struct AutoCase {
  const char* name;
  ZtUseAutoType type;
};

class QuestListAutoTest : public QuestListTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(QuestListAutoTest, BuysTwentyFourHourOperationAndOffersTheNextBusiness) {
  const AutoCase& c = GetParam();
  startGame();
  quietBattle();
  buyLevels(kFirst, 1);
  // Both balances hold exactly the price. Paying one way must bring that balance to 0 and leave
  // the other untouched, so charging the wrong currency or the wrong amount shows.
  setCoin(Bigint(kFirstAutoGold));
  setGem(kFirstAutoGems);
  open();
  engine::MenuItem* button = headerButton(c.type);
  ASSERT_TRUE(button->isEnabled());
  EXPECT_TRUE(shows(tagBelow(screen(), c.type == ZtUseAutoTypeGem ? Tag::kGemIcon : Tag::kGoldIcon),
                    c.type == ZtUseAutoTypeGem ? "icon_dia_big.png" : "icon_coin_big.png"));
  screen_test::tapNode(button);
  EXPECT_TRUE(forGood(kFirst));
  EXPECT_EQ(coin(), c.type == ZtUseAutoTypeCoin ? "0" : kFirstAutoGold);
  EXPECT_EQ(gem(), c.type == ZtUseAutoTypeGem ? "0" : std::to_string(kFirstAutoGems));
  QuestListRow* first = row(0);
  EXPECT_TRUE(tagBelow(first, Tag::kAutoMark)->isVisible());
  EXPECT_FALSE(tagBelow(first, Tag::kStartButton)->isVisible());
  EXPECT_TRUE(first->isFollowingRun()) << "24-hour operation runs at once";
  EXPECT_EQ(textOf(screen(), Tag::kHeaderQuestion), "『パン屋』を24時間営業にしますか？");
  // The offer moves on at the press itself, and the button now carries the id of the second
  // business.
  EXPECT_EQ(headerButton(c.type)->getTag(), 2);
  EXPECT_FALSE(headerButton(ZtUseAutoTypeCoin)->isEnabled()) << "the bakery is not bought";
  EXPECT_FALSE(headerButton(ZtUseAutoTypeGem)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(ByPayment, QuestListAutoTest,
                         ::testing::Values(AutoCase{"Gold", ZtUseAutoTypeCoin},
                                           AutoCase{"Jewels", ZtUseAutoTypeGem}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two reasons for a refusal, taken one at a time: not bought although payable, and bought
// although one short of the price.
struct RefusalCase {
  const char* name;
  bool bought;
  bool rich;
};

class QuestListRefusalTest : public QuestListTest,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(QuestListRefusalTest, RefusesTwentyFourHourOperationBothWays) {
  const RefusalCase& c = GetParam();
  startGame();
  quietBattle();
  if (c.bought) buyLevels(kFirst, 1);
  // One short means 19,999,999,999 gold and 29 jewels, just below the price, so a comparison that
  // is off by one would enable a button.
  setCoin(c.rich ? Bigint(kFirstAutoGold) : Bigint(kFirstAutoGold) - Bigint(1));
  setGem(c.rich ? kFirstAutoGems : kFirstAutoGems - 1);
  open();
  for (ZtUseAutoType type : {ZtUseAutoTypeCoin, ZtUseAutoTypeGem}) {
    SCOPED_TRACE(type);
    engine::MenuItem* button = headerButton(type);
    EXPECT_FALSE(button->isEnabled());
    // Noted inside the loop, so that a change is blamed on the payment whose button was tapped.
    const std::string coinBefore = coin();
    const std::string gemBefore = gem();
    screen_test::tapNode(button);
    EXPECT_FALSE(forGood(kFirst));
    EXPECT_EQ(coin(), coinBefore);
    EXPECT_EQ(gem(), gemBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Unpayable, QuestListRefusalTest,
                         ::testing::Values(RefusalCase{"NotBought", false, true},
                                           RefusalCase{"OneShort", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestListTest, AButtonLeftOnByTheLastRefreshDoesNotBuyOnCredit) {
  startGame();
  quietBattle();
  buyLevels(kFirst, 1);
  setCoin(Bigint(kFirstAutoGold));
  open();
  ASSERT_TRUE(headerButton(ZtUseAutoTypeCoin)->isEnabled());
  // No frame is stepped after this, so the button still looks enabled while the balance no longer
  // covers the price. The press has to check the balance again.
  AppData::getInstance().useCoin(1);  // spent before the header refreshed
  screen_test::tapNode(headerButton(ZtUseAutoTypeCoin));
  EXPECT_FALSE(forGood(kFirst));
  EXPECT_EQ(coin(), (Bigint(kFirstAutoGold) - Bigint(1)).toString());
  EXPECT_FALSE(headerButton(ZtUseAutoTypeCoin)->isEnabled()) << "refreshed at the press";
}

TEST_F(QuestListTest, WithEveryBusinessForGoodTheHeaderOffersNothingAndStops) {
  startGame();
  quietBattle();
  // Jewels pay for the 24-hour operation of all the businesses, while buyLevels brings the gold
  // for their first levels.
  setGem(1000000);
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    const std::string id = engine::valueAt(value.asMap(), "quest_id").asString();
    buyLevels(id, 1);
    QuestData::getInstance().setAutoQuest(id, ZtUseAutoTypeGem);
  }
  QuestListLayer* list = open();
  EXPECT_EQ(textOf(list, Tag::kHeaderQuestion), "--");
  EXPECT_EQ(textOf(list, Tag::kGoldPrice), "--");
  EXPECT_EQ(textOf(list, Tag::kGemPrice), "--");
  EXPECT_FALSE(headerButton(ZtUseAutoTypeCoin)->isEnabled());
  EXPECT_FALSE(headerButton(ZtUseAutoTypeGem)->isEnabled());
  EXPECT_TRUE(shows(tagBelow(list, Tag::kGoldIcon), "icon_coin_off_big.png"));
  EXPECT_TRUE(shows(tagBelow(list, Tag::kGemIcon), "icon_dia_off_big.png"));
  // With nothing left to offer there is nothing to refresh, so the timer must not keep running.
  EXPECT_FALSE(list->isScheduled(QuestListLayer::kHeaderRefreshKey));
  auto* picture = tagBelow<engine::Sprite>(list, Tag::kHeaderPicture);
  EXPECT_EQ(picture->getTexture(), nullptr);
  // Rows 0 and 1 are in view when the list opens, so they are the ones that surely have cells to
  // ask.
  for (size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(row(i)->isFollowingRun());
}

TEST_F(QuestListTest, TheLastPurchaseOfTheOfferStopsTheHeaderRefresh) {
  startGame();
  quietBattle();
  setGem(1000000);
  const engine::ValueVector& quests = QuestData::getInstance().getQuestList();
  for (const engine::Value& value : quests) {
    const std::string id = engine::valueAt(value.asMap(), "quest_id").asString();
    buyLevels(id, 1);
    // Skips the last business by comparing addresses. That works because the loop takes
    // references; with copies no address would match and nothing would be left on offer.
    if (&value != &quests.back()) QuestData::getInstance().setAutoQuest(id, ZtUseAutoTypeGem);
  }
  QuestListLayer* list = open();
  ASSERT_EQ(list->header()->offeredId(), "15");
  ASSERT_TRUE(headerButton(ZtUseAutoTypeGem)->isEnabled());
  screen_test::tapNode(headerButton(ZtUseAutoTypeGem));
  EXPECT_TRUE(forGood("15"));
  EXPECT_EQ(textOf(list, Tag::kHeaderQuestion), "--");
  // The header text changes at the press, but the timer ends at its next turn, when it finds no
  // offer. One interval plus a little margin reaches that turn.
  step(list->headerInterval() + 0.05);
  EXPECT_FALSE(list->isScheduled(QuestListLayer::kHeaderRefreshKey));
}

TEST_F(QuestListTest, TheHeaderRefreshesEveryTickAsGoldArrives) {
  startGame();
  quietBattle();
  buyLevels(kFirst, 1);
  // Comes after buyLevels, which leaves 1e30 gold and would enable the button from the start.
  setCoin(0);
  QuestListLayer* list = open();
  EXPECT_TRUE(list->isScheduled(QuestListLayer::kHeaderRefreshKey));
  // The header follows the tick length of the businesses rather than a period of its own.
  EXPECT_DOUBLE_EQ(list->headerInterval(), QuestData::getInstance().getQuestSpeed());
  ASSERT_FALSE(headerButton(ZtUseAutoTypeCoin)->isEnabled());
  AppData::getInstance().addCoin(Bigint(kFirstAutoGold).toDouble());
  step(list->headerInterval() + 0.05);
  EXPECT_TRUE(headerButton(ZtUseAutoTypeCoin)->isEnabled()) << "gold arrived";
  EXPECT_TRUE(shows(tagBelow(list, Tag::kGoldIcon), "icon_coin_big.png"));
}

TEST_F(QuestListTest, RowsFollowTheGoldAsItComesAndGoes) {
  startGame();
  quietBattle();
  setCoin(0);
  open();
  ASSERT_FALSE(levelUpButton(0)->isEnabled());
  EXPECT_TRUE(shows(tagBelow(row(0), Tag::kLevelUpIcon), "icon_coin_off_big.png"));
  // Tapped while disabled: the touch must neither buy the level nor take the balance below zero.
  screen_test::tapNode(levelUpButton(0));
  EXPECT_EQ(levelOf(kFirst), 0) << "a disabled button buys nothing";

  AppData::getInstance().addCoin(Bigint(kFirstLevel1Price).toDouble());
  step(1.05);
  EXPECT_TRUE(levelUpButton(0)->isEnabled()) << "refreshed within a second";
  EXPECT_TRUE(shows(tagBelow(row(0), Tag::kLevelUpIcon), "icon_coin_big.png"));
  // The balance was exactly the price, so a single coin less is enough to switch the button off
  // again.
  AppData::getInstance().useCoin(1);
  step(1.05);
  EXPECT_FALSE(levelUpButton(0)->isEnabled()) << "one gold short again";
}

TEST_F(QuestListTest, ScrollsToTheLastRowByDragAndByWheel) {
  startGame();
  QuestListLayer* list = open();
  const size_t last = kBusinesses - 1;
  // Without this the test could pass with a list that never scrolled.
  ASSERT_EQ(row(last), nullptr) << "out of view at first";
  const engine::Rect view = list->table()->getViewRectInWorld();
  const engine::Point middle{view.origin.x + view.size.width * 0.3f,
                             view.origin.y + view.size.height / 2};

  // Drag the list up, in steps, well past its end.
  auto& touches = engine::TouchDispatcher::getInstance();
  touches.press(0, middle);
  // Forty moves of 40 points make 1600 points upward, more than the list needs, so it also has to
  // stop at its end.
  for (int i = 1; i <= 40; ++i) {
    touches.drag(0, {middle.x, middle.y + 40.0f * static_cast<float>(i)});
    stepFrames(1);
  }
  touches.release(0, {middle.x, middle.y + 1600.0f});
  stepFrames(1);
  ASSERT_NE(row(last), nullptr);
  EXPECT_EQ(textOf(row(last), Tag::kName), "王立大聖堂");
  // A row can have a cell while it is still outside the view, so the centre of its name is checked
  // against the visible rectangle.
  EXPECT_TRUE(
      list->table()->getViewRectInWorld().contains(centreOf(tagBelow(row(last), Tag::kName))));
  EXPECT_EQ(levelOf("1"), 0) << "dragging over the rows buys nothing";

  // Back to the top with the wheel, then down to the end again.
  for (int i = 0; i < 60; ++i)
    touches.wheel(middle, 1.0f);
  // Wheel turns act at once, without a frame in between. The first row is back and the last one
  // has been dropped again.
  EXPECT_NE(row(0), nullptr);
  EXPECT_EQ(row(last), nullptr);
  for (int i = 0; i < 60; ++i)
    touches.wheel(middle, -1.0f);
  ASSERT_NE(row(last), nullptr);
  EXPECT_TRUE(
      list->table()->getViewRectInWorld().contains(centreOf(tagBelow(row(last), Tag::kName))));
}

TEST_F(QuestListTest, ABusinessAtItsLastLevelShowsDashesAndCannotBeRaised) {
  startGame();
  quietBattle();
  // Taken from the packaged table and not written down here, so the test follows a change in the
  // number of levels.
  const int maxLevel = QuestData::getInstance().getMaxLevel(kFirst);
  buyLevels(kFirst, maxLevel);
  ASSERT_EQ(levelOf(kFirst), maxLevel);
  open();
  QuestListRow* first = row(0);
  EXPECT_EQ(textOf(first, Tag::kLevel), "Lv." + std::to_string(maxLevel));
  EXPECT_EQ(textOf(first, Tag::kLevelUpPrice), "--");
  EXPECT_EQ(textOf(first, Tag::kGain), "--");
  // With no next level there is no gain to announce, so the bubble goes as well as the number.
  EXPECT_FALSE(tagBelow(first, Tag::kGainBubble)->isVisible());
  EXPECT_TRUE(shows(tagBelow(first, Tag::kLevelUpIcon), "icon_coin_off_big.png"));
  EXPECT_FALSE(levelUpButton(0)->isEnabled());
  // The tap on the disabled button is checked by both level and gold, since taking the price
  // without raising the level would go unnoticed in the level alone.
  const std::string coinBefore = coin();
  screen_test::tapNode(levelUpButton(0));
  EXPECT_EQ(levelOf(kFirst), maxLevel);
  EXPECT_EQ(coin(), coinBefore);
}

// Holding the level-up button, on a first business with 200 cheap levels.
class QuestListHoldTest : public QuestListTest {
 protected:
  static constexpr int kLevels = 200;
  static constexpr int kPrice = 10;
  // 180 frames. A first hold of that length buys 166 levels, fewer than the 200 of the table, so
  // the last level does not cut it short.
  static constexpr int kHoldFrames = 3 * kFramesPerSecond;

  void SetUp() override {
    QuestListTest::SetUp();
    // A comment line, the column names, then rows such as "3,3000,4,10". The flat price of 10
    // makes the cost of a hold easy to count, and writing the table before startGame lets the game
    // load it.
    std::string table = "# long\nquest_lv,get_currency_id1,quest_second,currency_id1\n";
    for (int level = 1; level <= kLevels; ++level)
      table += std::to_string(level) + "," + std::to_string(1000 * level) + ",4," +
               std::to_string(kPrice) + "\n";
    writeContent("csv/quest/quest_1.csv", table);
    startGame();
    quietBattle();
    open();
  }
  // Looked up anew on each call, because a purchase may rebuild the row under the finger.
  engine::Point button() const { return centreOf(levelUpButton(0)); }
  // Holds the first row's button for that many frames and lets go.
  void hold(int frames) {
    press(button());
    stepFrames(frames);
    release(button());
    // One more frame after letting go, so that the row shows the final level before it is read.
    stepFrames(1);
  }
  // The levels a hold of `frames` frames buys when it is the first hold of
  // the screen: the first call, then none for 14, then one a frame.
  static int firstHoldLevels(int frames) {
    // For 20 frames this is 1 + (20 - 1 - 14) = 6. For 15 or fewer it stays at 1, since the bound
    // at zero stops the ignored calls from counting against the first level.
    return frames <= 0
               ? 0
               : 1 + std::max(0, frames - 1 - static_cast<int>(QuestListLayer::kIgnoredHoldCalls));
  }
};

TEST_F(QuestListHoldTest, ThreeSecondsBuyOneLevelThenOnePerFrameAfterFourteen) {
  ASSERT_EQ(QuestData::getInstance().getMaxLevel(kFirst), kLevels);
  hold(kHoldFrames);
  // The number 15 is written out on purpose beside the helper below it, which uses the constant of
  // the screen: changing that constant alone makes this line fail.
  EXPECT_EQ(levelOf(kFirst), 1 + (kHoldFrames - 15));
  EXPECT_EQ(levelOf(kFirst), firstHoldLevels(kHoldFrames));
  // One call per held frame, and none added by the release.
  EXPECT_EQ(screen()->pressCount(), kHoldFrames);
  EXPECT_EQ(textOf(row(0), Tag::kLevel), "Lv." + std::to_string(1 + (kHoldFrames - 15)));
  // Call 16 is the first to act after the ignored ones, so its line has to be there, while call 2
  // must leave none.
  EXPECT_TRUE(logged("item1がおされつづけてるよー![16]"));
  EXPECT_FALSE(logged("item1がおされつづけてるよー![2]")) << "ignored calls log nothing";

  // The counter is never reset: a second hold acts from its first frame.
  const int before = levelOf(kFirst);
  hold(5);
  // These are calls 181 to 185, past the ignored range, so five frames buy five levels.
  EXPECT_EQ(levelOf(kFirst), before + 5);
}

TEST_F(QuestListHoldTest, AHoldStopsWhenTheGoldRunsOut) {
  constexpr int kAffordable = 40;
  // 400 gold for 40 levels. The 180 frames would allow 166, so it is the gold that ends the
  // purchases.
  setCoin(Bigint(kPrice) * kAffordable);
  hold(kHoldFrames);
  EXPECT_EQ(levelOf(kFirst), kAffordable);
  EXPECT_EQ(coin(), "0");
  EXPECT_FALSE(levelUpButton(0)->isEnabled());
}

TEST_F(QuestListHoldTest, SlidingOffTheButtonStopsTheRepeatsAndComingBackResumesThem) {
  constexpr int kBeforeSlide = 20;
  press(button());
  stepFrames(kBeforeSlide);
  // Twenty frames have bought six levels, the value that the next checks build on.
  EXPECT_EQ(levelOf(kFirst), firstHoldLevels(kBeforeSlide));
  const engine::Point off{button().x - 120.0f, button().y};
  drag(off);
  stepFrames(30);
  EXPECT_EQ(levelOf(kFirst), firstHoldLevels(kBeforeSlide)) << "no repeats off the button";
  // Coming back continues the same count instead of starting a new one: seven frames give seven
  // levels, 13 in all, with no second pause.
  drag(button());
  stepFrames(7);
  EXPECT_EQ(levelOf(kFirst), firstHoldLevels(kBeforeSlide) + 7);
  // Let go away from the button, so the release cannot count as a press of it.
  release(off);
  stepFrames(10);
  EXPECT_EQ(levelOf(kFirst), firstHoldLevels(kBeforeSlide) + 7) << "nothing after the release";
}

TEST_F(QuestListTest, ARowWithABrokenLevelTableShowsEmptyAndLogsOnce) {
  // The income of level 1 is a word instead of a number, while level 2 is well formed. One bad
  // value is enough to leave the whole row empty.
  writeContent("csv/quest/quest_2.csv",
               "# broken\nquest_lv,get_currency_id1,quest_second,currency_id1\n"
               "1,lots,4,100\n2,200,4,200\n");
  startGame();
  quietBattle();
  open();
  // Time for several refreshes of the rows, so a message repeated at each of them would be counted
  // below.
  step(3.0);
  QuestListRow* broken = row(1);
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(shows(tagBelow(broken, Tag::kRowBackground), "bord_2_off.png"));
  // Just the unlit background is left: neither the name nor the button is built, so nothing on
  // this row can be tapped.
  EXPECT_EQ(tagBelow(broken, Tag::kName), nullptr);
  EXPECT_EQ(tagBelow(broken, Tag::kLevelUpButton), nullptr);
  EXPECT_EQ(countLogged("row of business \"2\" left empty"), 1u);
  // Scrolled to the end and back to the top: built again, still one line.
  engine::TableView* table = screen()->table();
  table->setOffset(table->maxContainerOffset());
  ASSERT_EQ(row(1), nullptr);
  table->setOffset(table->minContainerOffset());
  stepFrames(1);
  ASSERT_NE(row(1), nullptr);
  // The row was built a second time, so the message is kept to once per business and not once per
  // cell.
  EXPECT_EQ(countLogged("row of business \"2\" left empty"), 1u);
  ASSERT_NE(levelUpButton(0), nullptr) << "the other rows work";
  screen_test::tapNode(levelUpButton(0));
  EXPECT_EQ(levelOf(kFirst), 1);
}

TEST_F(QuestListTest, AReincarnationStopsTheScreenAndClosingLeavesNothingRunning) {
  startGame();
  buyLevels(kFirst, 1);
  QuestListLayer* list = open();
  screen_test::tapNode(startButton(0));
  ASSERT_TRUE(list->isScheduled(QuestListLayer::kHeaderRefreshKey));
  // The listeners run within send, so the timers are checked straight after it, without stepping a
  // frame.
  engine::EventDispatcher::getInstance().send("ZT_EVENT_REUNCARNATION");
  EXPECT_FALSE(list->isScheduled(QuestListLayer::kHeaderRefreshKey));
  for (size_t i = 0; i < 2; ++i)
    EXPECT_FALSE(row(i)->isScheduled(QuestListRow::kRefreshKey)) << i;
  // Noted after the event and compared two seconds later. The run takes four ticks, so a row that
  // was still refreshing would have moved its bar.
  const float bar = barScale(0);
  step(2.0);
  EXPECT_EQ(barScale(0), bar) << "the running row stands still";

  // Another tab closes the screen; the game runs on without it.
  tap({32.0f + 64.0f, 25.0f});
  stepFrames(1);
  // The screen has been removed, so `list` must not be used from here on.
  EXPECT_EQ(screen(), nullptr);
  // Longer than the run that was started above, so a timer or payout that still reached for the
  // closed screen would have come up by now.
  step(6.0);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

}  // namespace
