// The hero list on the packaged content, in a running main scene on the
// virtual clock: opened by its tab, heroes levelled and bought by touching
// their buttons where they are drawn, the roster and the gold checked against
// what the rows show, scrolling by drag and by wheel, the live refresh, the
// unlock of the next hero and the buttons that lead to the companion pages.
#include <gtest/gtest.h>

#include <string>

#include "ScreenTestHelpers.h"
#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "effects/EffectData.h"
#include "effects/ItemData.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SilentAudio.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "frame/Common.h"
#include "game/battle/MainSceneFixture.h"
#include "roster/CharaData.h"
#include "roster/CharaListLayer.h"
#include "roster/CharaListRow.h"
#include "state/AppData.h"
#include "tutorial/TutorialData.h"

namespace {

using screen_test::centreOf;
using screen_test::shows;
using screen_test::tapNode;

// The packaged roster: 30 heroes of 50 levels; the first hero's level 2 and
// 3 cost 20,000,000 and 20,640,000 gold, the second hero 2,318,000,000 at
// level 1 with an attack of 26 (the first hero's last level has 25).
constexpr size_t kHeroes = 30;
constexpr double kLevel2Price = 20000000;
// Prices are shown with one decimal and a unit letter: 20,000,000 becomes 20.0M, 20,640,000
// becomes 20.6M and 2,318,000,000 becomes 2.3B. The charges are therefore checked against the full
// gold balance, not against these texts.
constexpr const char* kLevel2PriceText = "20.0M";
constexpr const char* kLevel3PriceText = "20.6M";
constexpr const char* kSecondHeroPriceText = "2.3B";

// The bar has two rows. Tabs 1 to 5 stand 64 points apart at height 25, so tab 2 is at x 96; from
// tab 6 on they stand 80 points apart at height 75, so tab 6 is at x 40.
engine::Point tabCentre(int tab) {
  if (tab <= 5) return {32.0f + 64.0f * static_cast<float>(tab - 1), 25.0f};
  return {40.0f + 80.0f * static_cast<float>(tab - 6), 75.0f};
}

// Gives the live entry of the store, not a copy, so a test can change a hero before the list is
// built. The index counts from 0 while hero ids count from 1: index 2 is hero '3'.
engine::ValueMap& hero(size_t index) {
  return CharaData::getInstance().getCharaList()[index].asMap();
}

int heroLevel(size_t index) {
  return engine::valueAt(hero(index), "chara_lv").asInt();
}

// Marks the first `count` heroes complete, as buying all their levels would.
void completeHeroes(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    engine::ValueMap& entry = hero(i);
    entry["chara_lv"] = engine::valueAt(entry, "chara_lv_max").asInt();
    entry["comp_flag"] = 1;
  }
  // The hero after the completed ones becomes owned at level 1, so with a count of 9 the hero at
  // index 9 is the one on offer. A count of 0 leaves a fresh first hero at its level 1, and a
  // count of 30 fails the first condition, before an entry past the end is touched.
  if (count < kHeroes && heroLevel(count) == 0) hero(count)["chara_lv"] = 1;
}

// Spends the whole balance before adding, so the amount replaces the gold instead of joining the
// 10 billion of a fresh start. Amounts pass through a double, which is exact for whole numbers up
// to 2^53, far above what is set here.
void setGold(double amount) {
  AppData& state = AppData::getInstance();
  state.useCoin(state.getCoin().toDouble());
  state.addCoin(amount);
}

// A missing label gives a text naming its tag rather than a null access, so the comparison fails
// with a readable message and the test goes on.
std::string text(engine::Node* root, int tag) {
  auto* label = screen_test::tagBelow<engine::Label>(root, tag);
  return label ? label->getText() : "(no label " + std::to_string(tag) + ")";
}

size_t buySounds() {
  auto* audio = dynamic_cast<engine::SilentAudio*>(&engine::AudioOutput::current());
  if (!audio) return 0;
  size_t count = 0;
  for (const engine::AudioRequest& request : audio->requestsOf(engine::AudioOp::PlayEffect))
    count += request.path.find("se_buy") != std::string::npos ? 1 : 0;
  return count;
}

// Screen, table and rows are looked up anew on every call, because pages are replaced and rows
// rebuilt while the scene runs; a pointer kept across steps may be stale.
class CharaListTest : public MainSceneFixture {
 protected:
  // The scene opens the hero page at launch (the stored menu page is 2).
  void open() {
    showMainScene();
    step(0.5);
  }

  CharaListLayer* screen() const { return find<CharaListLayer>(CharaListLayer::kScreenTag); }
  engine::TableView* table() const { return screen() ? screen()->table() : nullptr; }
  CharaListRow* row(size_t index) const {
    engine::TableView* view = table();
    return view ? dynamic_cast<CharaListRow*>(view->cellAt(static_cast<std::ptrdiff_t>(index)))
                : nullptr;
  }
  // The row must be in view; a failure otherwise.
  CharaListRow& shownRow(size_t index) const {
    CharaListRow* found = row(index);
    if (!found) {
      ADD_FAILURE() << "row " << index << " is not in view";
      // The failure above is recorded without leaving the function, which still has to return a
      // reference. This row keeps that reference valid; being static, it outlives the call and is
      // shared by later failures.
      static CharaListRow none(0.0f);
      return none;
    }
    return *found;
  }
  void tapButtonOf(size_t index) {
    CharaListRow& shown = shownRow(index);
    ASSERT_NE(shown.button(), nullptr) << "row " << index << " has no button";
    tapNode(shown.button());
    stepFrames(1);
  }

  // Whether the whole row lies inside the table's view rectangle.
  bool fullyInView(size_t index) const {
    CharaListRow* shown = row(index);
    if (!shown) return false;
    const engine::Rect view = table()->getViewRectInWorld();
    // Both edges are taken to world space and only their heights are compared, so the x values do
    // not matter. Half a point of slack keeps rounding in the scroll position from failing a row
    // that lines up with the edge.
    const engine::Point low = shown->toWorld({0.0f, 0.0f});
    const engine::Point high = shown->toWorld({1.0f, CharaListLayer::kRowHeight});
    return low.y >= view.minY() - 0.5f && high.y <= view.maxY() + 0.5f;
  }
  // A point of the table away from the buttons (over the heroes' names).
  engine::Point inTable() const {
    const engine::Rect view = table()->getViewRectInWorld();
    return {view.minX() + 120.0f, view.minY() + view.size.height / 2};
  }
  // A positive dy moves the finger up and brings later rows into view. Ten moves with a frame
  // after each make a gradual drag: 150 points become steps of 15. The start point lies off the
  // buttons so that the touch buys nothing.
  void dragBy(float dy) {
    engine::TouchDispatcher& touch = engine::TouchDispatcher::getInstance();
    const engine::Point from = inTable();
    touch.press(0, from);
    for (int i = 1; i <= 10; ++i) {
      touch.drag(0, from + engine::Point(0.0f, dy * static_cast<float>(i) / 10.0f));
      stepFrames(1);
    }
    touch.release(0, from + engine::Point(0.0f, dy));
    stepFrames(1);
  }
};

TEST_F(CharaListTest, ItsTabOpensTheWholeRosterWithOnlyTheFirstHeroOnOffer) {
  startGame();
  step(0.5);
  // The hero page is already open at launch, so another tab is tapped first; otherwise the tap on
  // tab 2 would prove nothing.
  tap(tabCentre(1));
  ASSERT_EQ(screen(), nullptr) << "another page replaced the hero list";
  tap(tabCentre(2));
  step(0.1);
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeChara);
  EXPECT_EQ(table()->loadedCellCount(), static_cast<std::ptrdiff_t>(kHeroes));

  CharaListRow& first = shownRow(0);
  EXPECT_TRUE(first.isPurchaseRow());
  EXPECT_TRUE(shows(first.getChildByTag(CharaListRow::kBackgroundTag), "bord_1.png"));
  EXPECT_TRUE(shows(first.getChildByTag(CharaListRow::kPictureTag), "chara/chara_1.png"));
  EXPECT_EQ(text(&first, CharaListRow::kNameTag), "見習い剣士");
  EXPECT_EQ(text(&first, CharaListRow::kLevelTag), "Lv.1");
  EXPECT_EQ(text(&first, CharaListRow::kAttackTag), "10");
  EXPECT_EQ(text(&first, CharaListRow::kPriceTag), kLevel2PriceText) << "the level-2 price";
  EXPECT_EQ(text(&first, CharaListRow::kGainTag), "+0") << "level 2 has the same attack";
  EXPECT_EQ(first.button()->getTag(), 1) << "the button carries the hero id";
  EXPECT_TRUE(first.button()->isEnabled()) << "a fresh start has 10 billion gold";

  for (size_t index : {1u, 2u}) {
    SCOPED_TRACE(index);
    CharaListRow& other = shownRow(index);
    EXPECT_FALSE(other.isPurchaseRow());
    EXPECT_TRUE(shows(other.getChildByTag(CharaListRow::kBackgroundTag), "bord_1_off.png"));
    EXPECT_EQ(text(&other, CharaListRow::kLevelTag), "Lv.0");
    EXPECT_EQ(text(&other, CharaListRow::kPriceTag), "--");
    EXPECT_FALSE(other.getChildByTag(CharaListRow::kGainBubbleTag)->isVisible());
    EXPECT_FALSE(other.button()->isEnabled());
    EXPECT_TRUE(
        shows(other.button()->getChildByTag(CharaListRow::kCoinIconTag), "icon_coin_off_big.png"));
  }
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(CharaListTest, TouchingTheOfferLevelsTheHeroChargesThePriceAndTheRowFollows) {
  startGame();
  step(0.5);
  ASSERT_NE(screen(), nullptr);
  const Bigint before = AppData::getInstance().getCoin();
  const size_t soundsBefore = buySounds();
  tapButtonOf(0);

  EXPECT_EQ(heroLevel(0), 2);
  EXPECT_EQ(AppData::getInstance().getCoin(), before - Bigint(20000000))
      << "exactly the price shown";
  EXPECT_EQ(buySounds(), soundsBefore + 1);
  CharaListRow& first = shownRow(0);
  EXPECT_EQ(text(&first, CharaListRow::kLevelTag), "Lv.2");
  EXPECT_EQ(text(&first, CharaListRow::kPriceTag), kLevel3PriceText);
  EXPECT_TRUE(first.isPurchaseRow());

  // A row that does not offer anything cannot be bought, touched or not.
  tapButtonOf(1);
  // Both levels are checked, since a tap on the second row that levelled the hero on offer would
  // leave the second one at 0 and go unnoticed.
  EXPECT_EQ(heroLevel(1), 0);
  EXPECT_EQ(heroLevel(0), 2);
}

TEST_F(CharaListTest, TheOfferFollowsTheGoldBalanceWithinASecond) {
  startStores();
  setGold(kLevel2Price - 1);
  open();
  CharaListRow* first = &shownRow(0);
  EXPECT_FALSE(first->button()->isEnabled()) << "one gold short";
  EXPECT_TRUE(
      shows(first->button()->getChildByTag(CharaListRow::kCoinIconTag), "icon_coin_off_big.png"));
  EXPECT_EQ(text(first, CharaListRow::kPriceTag), kLevel2PriceText) << "the price still shows";
  tapButtonOf(0);
  EXPECT_EQ(heroLevel(0), 1) << "a tap on the disabled button does nothing";
  EXPECT_EQ(AppData::getInstance().getCoin(), Bigint(19999999));

  AppData::getInstance().addCoin(1);  // exactly the price now
  // No touch tells the list about the new gold; it has one second to notice. The row is then
  // looked up again, as it may have been rebuilt.
  step(1.0);
  first = &shownRow(0);
  EXPECT_TRUE(first->button()->isEnabled()) << "gold arriving enables the button within 1 s";
  EXPECT_TRUE(
      shows(first->button()->getChildByTag(CharaListRow::kCoinIconTag), "icon_coin_big.png"));
  tapButtonOf(0);
  EXPECT_EQ(heroLevel(0), 2) << "gold equal to the price buys";
  EXPECT_EQ(AppData::getInstance().getCoin(), Bigint(0));
  EXPECT_FALSE(shownRow(0).button()->isEnabled()) << "the next level is out of reach";
}

TEST_F(CharaListTest, TheLastLevelCompletesTheHeroAndTheNextHeroTakesTheOffer) {
  startStores();
  CharaData& roster = CharaData::getInstance();
  // Raises the hero from level 1 to 49 through the store, in 48 calls, so that the tap below buys
  // the last level. The assertion also ends the loop: a refused levelup would leave the level as
  // it is and the loop would never finish.
  while (heroLevel(0) < 49)
    ASSERT_EQ(roster.levelup(), 1);
  open();
  tapButtonOf(0);
  EXPECT_EQ(heroLevel(0), 50);
  EXPECT_EQ(engine::valueAt(hero(0), "comp_flag").asInt(), 1);
  EXPECT_EQ(text(&shownRow(0), CharaListRow::kPriceTag), "--") << "the completed hero's row";
  EXPECT_FALSE(shownRow(0).button()->isEnabled());

  step(1.0);
  CharaListRow* second = &shownRow(1);
  EXPECT_TRUE(second->isPurchaseRow()) << "within 1 s";
  EXPECT_EQ(text(second, CharaListRow::kPriceTag), kSecondHeroPriceText);
  EXPECT_EQ(text(second, CharaListRow::kGainTag), "+1") << "26 against the complete hero's 25";
  // Offer and background are separate: a hero at level 0 can be on offer while still drawn as not
  // owned. The purchase below turns the background to bord_1.png.
  EXPECT_TRUE(shows(second->getChildByTag(CharaListRow::kBackgroundTag), "bord_1_off.png"));

  tapButtonOf(1);
  EXPECT_EQ(heroLevel(1), 1) << "the second hero is bought";
  EXPECT_EQ(engine::valueAt(roster.getCurrentData(false), "chara_id").asString(), "2")
      << "and fights from now on";
  second = &shownRow(1);
  EXPECT_TRUE(shows(second->getChildByTag(CharaListRow::kBackgroundTag), "bord_1.png"));
  EXPECT_EQ(text(second, CharaListRow::kLevelTag), "Lv.1");
}

TEST_F(CharaListTest, WithEveryHeroCompleteNoRowOffersAPurchase) {
  startStores();
  completeHeroes(kHeroes);
  open();
  // The list is dragged by one row height when the table has no cell for the next row, so rows
  // come in one after another. A partly visible row is enough, because only its contents are read.
  for (size_t index = 0; index < kHeroes; ++index) {
    SCOPED_TRACE(index);
    if (!row(index)) dragBy(CharaListLayer::kRowHeight);
    CharaListRow& shown = shownRow(index);
    EXPECT_FALSE(shown.isPurchaseRow());
    EXPECT_EQ(text(&shown, CharaListRow::kPriceTag), "--");
  }
}

// Scrolling to the last row: by dragging the list up, and by turning the
// wheel toward the end; then back to the first row.
struct ScrollCase {
  const char* name;
  bool wheel;
};

class CharaListScrollTest : public CharaListTest, public ::testing::WithParamInterface<ScrollCase> {
 protected:
  // One gesture toward the end (+1) or the start (-1) of the list.
  void scrollToward(int direction) {
    // The two gestures have opposite signs: toward the end the wheel turns by -3 notches, while
    // the finger moves up by 150 points.
    if (GetParam().wheel)
      engine::TouchDispatcher::getInstance().wheel(inTable(),
                                                   -3.0f * static_cast<float>(direction));
    else
      dragBy(150.0f * static_cast<float>(direction));
    stepFrames(1);
  }
};

TEST_P(CharaListScrollTest, TheLastRowComesIntoViewAndTheFirstOneBack) {
  startGame();
  step(0.5);
  ASSERT_NE(table(), nullptr);
  EXPECT_FALSE(row(kHeroes - 1)) << "the end of the list starts out of view";
  for (int gesture = 0; gesture < 60 && !fullyInView(kHeroes - 1); ++gesture)
    scrollToward(+1);
  EXPECT_TRUE(fullyInView(kHeroes - 1));
  EXPECT_EQ(text(&shownRow(kHeroes - 1), CharaListRow::kPriceTag), "--");
  EXPECT_FALSE(row(0)) << "the first row has left the view";

  for (int gesture = 0; gesture < 60 && !fullyInView(0); ++gesture)
    scrollToward(-1);
  EXPECT_TRUE(fullyInView(0));
  EXPECT_TRUE(shownRow(0).isPurchaseRow()) << "a row coming back is built afresh";
}

INSTANTIATE_TEST_SUITE_P(ByDragAndByWheel, CharaListScrollTest,
                         ::testing::Values(ScrollCase{"Drag", false}, ScrollCase{"Wheel", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list opens on the purchase row once the new-hero tutorial has been
// shown; before that it opens at the top.
struct InitialScrollCase {
  const char* name;
  size_t complete;  // heroes complete before the list opens
  size_t target;    // index of the purchase row
  // The topmost row that must be whole in view. It equals the target until the list reaches its
  // end: with the last hero on offer, row 29 is the target but row 28 stands at the top.
  size_t firstInView;
};

class CharaListInitialScrollTest : public CharaListTest,
                                   public ::testing::WithParamInterface<InitialScrollCase> {};

TEST_P(CharaListInitialScrollTest, ThePurchaseRowIsInViewWhenTheListOpens) {
  const InitialScrollCase& c = GetParam();
  startStores();
  // Both are saved before open(), because the list takes its starting position when it is opened.
  // The counterpart test further down leaves them out and finds the list at the top.
  TutorialData::getInstance().saveShowEnded(1);
  TutorialData::getInstance().saveShowEnded(2);
  completeHeroes(c.complete);
  open();
  ASSERT_NE(table(), nullptr);
  EXPECT_TRUE(fullyInView(c.firstInView));
  // The index is unsigned, so 0 - 1 would wrap to a huge number; with the first row at the top
  // there is no row above to check.
  if (c.firstInView > 0) {
    EXPECT_FALSE(fullyInView(c.firstInView - 1)) << "the row above it";
  }
  EXPECT_TRUE(fullyInView(c.target));
  EXPECT_EQ(shownRow(c.target).isPurchaseRow(), c.complete < kHeroes);
}

// The table shows two and a half rows: the end of the list has the last two
// rows whole in view.
INSTANTIATE_TEST_SUITE_P(
    AfterTheNewHeroTutorial, CharaListInitialScrollTest,
    ::testing::Values(InitialScrollCase{"FirstHero", 0, 0, 0},
                      InitialScrollCase{"TenthHero", 9, 9, 9},
                      InitialScrollCase{"NextToLastHero", kHeroes - 2, kHeroes - 2, kHeroes - 2},
                      InitialScrollCase{"LastHero", kHeroes - 1, kHeroes - 1, kHeroes - 2},
                      InitialScrollCase{"EveryHeroComplete", kHeroes, kHeroes - 1, kHeroes - 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharaListTest, BeforeTheNewHeroTutorialTheListOpensAtTheTop) {
  startStores();
  completeHeroes(9);
  open();
  ASSERT_NE(table(), nullptr);
  EXPECT_TRUE(fullyInView(0));
  EXPECT_FALSE(row(9)) << "the purchase row waits below";
}

TEST_F(CharaListTest, TheAttributeButtonsOpenTheCompanionPagesAndTheTabIconStays) {
  startGame();
  step(0.5);
  CharaListLayer* list = screen();
  ASSERT_NE(list, nullptr);
  engine::Node* icon = list->getChildByTag(CharaListLayer::kTabIconTag);
  ASSERT_NE(icon, nullptr);
  tapNode(icon);
  step(0.1);
  EXPECT_EQ(screen(), list) << "the page already shown stays as it is";

  auto* tabs = find<GlobalMenuLayer>(MainSceneTag::kGlobalMenu);
  ASSERT_NE(tabs, nullptr);
  // A companion page replaces the hero list, so every round ends with a tap on tab 2 and the next
  // one looks the screen and its button up again. The attribute number is also the button's tag.
  for (int attribute = 1; attribute <= 5; ++attribute) {
    SCOPED_TRACE(attribute);
    ASSERT_NE(screen(), nullptr);
    engine::Node* button = screen()->attributeMenu()->getChildByTag(attribute);
    ASSERT_NE(button, nullptr);
    tapNode(button);
    step(0.1);
    EXPECT_EQ(MainScene::nowPage, ZTMenuTypeCosplay);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(find(506), nullptr) << "the companion screen";
    EXPECT_EQ(tabs->selectedTab(), 2) << "the companion pages belong to the heroes' tab";
    tap(tabCentre(2));
    step(0.1);
  }
}

TEST_F(CharaListTest, ARosterEntryWithABadFieldShowsAnEmptyRowAndLogsOnce) {
  startStores();
  hero(2)["chara_atk"] = "strong";
  open();
  CharaListRow& bad = shownRow(2);
  EXPECT_EQ(bad.button(), nullptr);
  EXPECT_NE(bad.getChildByTag(CharaListRow::kBackgroundTag), nullptr) << "the row's place shows";
  EXPECT_EQ(bad.getChildByTag(CharaListRow::kNameTag), nullptr);
  EXPECT_TRUE(shownRow(0).isPurchaseRow()) << "the other rows work";

  // Three drags of 300 points and three back move row 2 out of view and in again, so it is built
  // more than once. The single log entry expected below shows that a rebuild does not repeat the
  // message.
  for (int i = 0; i < 3; ++i)
    dragBy(300.0f);
  for (int i = 0; i < 3; ++i)
    dragBy(-300.0f);
  ASSERT_NE(row(2), nullptr);
  EXPECT_EQ(countLogged("hero list: the row of hero '3'"), 1u) << "rebuilt rows log no more";
  tapButtonOf(0);
  EXPECT_EQ(heroLevel(0), 2);
}

TEST_F(CharaListTest, UnderEffectsThePriceShownIsThePriceCharged) {
  startStores();
  // The merchant's notebook (hero prices -2 %) and the hero's sword (attack
  // x1.10), both at level 1.
  AppData::getInstance().addCrystal(10);
  // The items are levelled and the effects updated before the list opens, so its first build shows
  // the changed numbers: 20,000,000 less 2 % is 19,600,000, shown as 19.6M, and an attack of 10
  // times 1.10 is 11.
  ItemData::getInstance().levelupItem("11");
  ItemData::getInstance().levelupItem("4");
  EffectData::getInstance().update(1.0f);
  open();
  CharaListRow& first = shownRow(0);
  EXPECT_EQ(text(&first, CharaListRow::kPriceTag), "19.6M");
  EXPECT_EQ(text(&first, CharaListRow::kAttackTag), "11");
  const Bigint before = AppData::getInstance().getCoin();
  tapButtonOf(0);
  EXPECT_EQ(heroLevel(0), 2);
  EXPECT_EQ(AppData::getInstance().getCoin(), before - Bigint(19600000));
}

}  // namespace
