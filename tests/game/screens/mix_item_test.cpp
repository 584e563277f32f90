// The mixing screens on the packaged content, through the real nodes in a
// running main scene: the mix list opened from the header's mix button, the
// recipe steps, the mixing result, selling, and closing mid-animation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/MainSceneTags.h"
#include "battle/SubScreenLayer.h"
#include "engine/core/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/screens/PanelListFixture.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemListLayer.h"
#include "mixing/MixItemListLayerRow.h"
#include "mixing/MixItemRecipeResultLayer.h"
#include "mixing/MixItemRecipeStep1Layer2.h"
#include "mixing/MixItemRecipeStep2Layer.h"
#include "state/AppData.h"

namespace {

using screen_test::firstBelow;
using screen_test::shows;
using screen_test::tagBelow;
using screen_test::tapNode;
using Row = MixItemListLayerRow;

// Plays the mixing screens as a player would and checks labels, stock, balances and events after
// the taps. Pieces put into the MixItemData singleton by give() show up in the list's sell and
// recipe tabs; a recipe then leads through step one (pieces) and step two (method) to the result.
// The fixture's helpers look the screens up in the running scene at the time of the call, so a
// null from list(), step1(), step2() or result() stands for a closed screen. Refreshes and the
// mixing animation take time, so the tests call step() before checking a re-enabled button or an
// ended animation.
constexpr size_t kMaterials = 20;
// The sell tab lists the materials first and the mixed items after them, so mixed item n sits at
// row kMaterials + n - 1.
constexpr size_t kItems = 15;

// Finds a screen by its type instead of a tag. The predicate hands back the cast pointer, which is
// null for nodes of another type, so the search passes over them.
template <typename T>
T* kindBelow(engine::Node* root) {
  return dynamic_cast<T*>(firstBelow(root, [](engine::Node* n) { return dynamic_cast<T*>(n); }));
}

// An unknown id gives -1, which keeps a mistyped id apart from a known thing with 0 pieces.
int stock(const std::string& id) {
  const engine::ValueMap* entry = MixItemData::getInstance().getMixItem(id);
  return entry ? engine::valueAt(*entry, "item_count").asInt() : -1;
}

// Reads the flag and not the count, so a thing whose last piece was sold still counts as obtained.
bool obtained(const std::string& id) {
  const engine::ValueMap* entry = MixItemData::getInstance().getMixItem(id);
  return entry && engine::valueAt(*entry, "valid_flag").asInt() == 1;
}

// Adds the pieces one call at a time. Call it before step one opens if the palette is to offer
// them, because the palette works on the stock it opened with.
void give(const std::string& id, int pieces) {
  for (int i = 0; i < pieces; ++i)
    MixItemData::getInstance().addMixItem(id);
}

// Holds the event listeners and their counts for one test, and the helpers that turn a row index,
// piece id or tag into a tap followed by a frame.
class MixItemScreenTest : public PanelListTest {
 protected:
  void SetUp() override {
    // As the opening does at the first start, the host's version is on
    // record, so no present for an update covers the screens.
    MainSceneFixture::SetUp();
    // Has to come before startGame(), since the running game compares against the recorded
    // version.
    engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion,
                                                 ZTNative::getVersionString());
    startGame();
    step(0.5);
    for (const char* event :
         {MixItemRecipeResultLayer::kBattleRestartEvent, MixItemRecipeResultLayer::kReloadEvent,
          MixItemRecipeStep2Layer::kBattleStopEvent}) {
      // The copy is captured by value, so the listener keeps its own key into heard_ after the
      // loop variable is gone.
      const std::string name = event;
      listeners_.push_back(engine::EventDispatcher::getInstance().listen(
          name, [this, name](const engine::Value*) { ++heard_[name]; }));
    }
  }
  // The listeners capture this, so they are removed before the base class tears down and before
  // heard_ is destroyed.
  void TearDown() override {
    for (engine::ListenerId id : listeners_)
      engine::EventDispatcher::getInstance().removeListener(id);
    PanelListTest::TearDown();
  }

  // Opens the mix list with the header's mix button, where it is drawn.
  MixItemListLayer* openList() {
    // EXPECT is used here because ASSERT cannot return from a function with a result; the check
    // that follows returns null, which the tests catch with ASSERT_NE.
    engine::Node* menu = find(MainSceneTag::kMixButton);
    EXPECT_TRUE(menu && menu->childCount() == 1);
    if (!menu || menu->childCount() != 1) return nullptr;
    tapNode(menu->getChildren().front().get());
    stepFrames(1);
    return list();
  }
  // Looked up anew on each call, so it follows a list that was closed and opened again.
  MixItemListLayer* list() const { return find<MixItemListLayer>(MixItemListLayer::kTag); }
  engine::TableView* table() const { return list() ? list()->table() : nullptr; }
  void showTab(int tabTag) {
    tapNode(list()->getChildByTag(tabTag));
    stepFrames(1);
  }
  // Null when the table has no cell loaded for idx, as can happen to a row that is scrolled away.
  // Call reach() first for a row further down.
  Row* row(std::ptrdiff_t idx) const { return dynamic_cast<Row*>(table()->cellAt(idx)); }
  // Taps the button of row idx where the player sees it (turning the wheel
  // until it can be touched).
  engine::Node* reach(std::ptrdiff_t idx) {
    return wheelUntilReachable(
        table(), idx, [](engine::TableCell* cell) { return static_cast<Row*>(cell)->button(); });
  }
  // Also taps a disabled button, which the tests use to show that such a tap changes nothing. The
  // ASSERT leaves this helper and not the calling test.
  void tapRowButton(std::ptrdiff_t idx) {
    engine::Node* button = reach(idx);
    ASSERT_NE(button, nullptr) << "row " << idx;
    tapNode(button);
    stepFrames(1);
  }

  // The three lookups search the whole scene, so they work without knowing which node holds the
  // steps. They return null while the screen in question is not open.
  MixItemRecipeStep1Layer2* step1() const { return kindBelow<MixItemRecipeStep1Layer2>(scene()); }
  MixItemRecipeStep2Layer* step2() const { return kindBelow<MixItemRecipeStep2Layer>(scene()); }
  MixItemRecipeResultLayer* result() const { return kindBelow<MixItemRecipeResultLayer>(scene()); }

  // Chooses a piece in the first step's palette by touching it.
  void choose(const std::string& id) {
    // Palette frames are named after the piece id, and the button is a child of the frame. Step
    // one must be open, as its pointer is used without a check.
    engine::Node* frame = step1()->palette()->getContainer()->getChildByName(id);
    ASSERT_NE(frame, nullptr) << id;
    tapNode(frame->getChildByTag(MixItemRecipeStep1Layer2::kPaletteButtonTag));
    stepFrames(1);
  }
  void tapIn(engine::Node* root, int tag) {
    engine::Node* node = tagBelow(root, tag);
    ASSERT_NE(node, nullptr) << "tag " << tag;
    tapNode(node);
    stepFrames(1);
  }
  // From the recipe list: the steps for recipe row idx, the pieces, the
  // method, and the start; the animation is left running.
  void startMix(std::ptrdiff_t idx, const std::vector<std::string>& pieces, int method) {
    // Goes through both steps in the order the screens need: pieces, next, method, start. On
    // return the result is open and its animation has yet to run, so a test that wants the ending
    // must step over kAnimationSeconds.
    tapRowButton(idx);
    ASSERT_NE(step1(), nullptr);
    for (const std::string& id : pieces)
      choose(id);
    tapIn(step1(), MixItemRecipeStep1Layer2::kNextTag);
    ASSERT_NE(step2(), nullptr);
    // Step two opens with method 1 chosen, so that method needs no tap; the ASSERT_EQ below
    // confirms the choice in both cases.
    if (method != 1) {
      tapNode(step2()->toggle(method));
      stepFrames(1);
    }
    ASSERT_EQ(step2()->method(), method);
    tapIn(step2(), MixItemRecipeStep2Layer::kStartTag);
    ASSERT_NE(result(), nullptr);
  }
  void backFromResult() {
    // The back button belongs to the footer, which is hidden until the animation has ended.
    ASSERT_TRUE(result()->ended());
    tapIn(result(), MixItemRecipeResultLayer::kBackTag);
    stepFrames(1);
  }

  // Looking up an event that was not heard inserts a 0, which is why this method is not const.
  int heard(const std::string& event) { return heard_[event]; }

  std::vector<engine::ListenerId> listeners_;
  std::map<std::string, int> heard_;
};

// ---------------------------------------------------------------------------
// The list.

TEST_F(MixItemScreenTest, OpensFromTheHeaderDarkWithNothingObtained) {
  ASSERT_NE(openList(), nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeMixItem);
  EXPECT_TRUE(shows(list()->frame(), "bord_mix.png"));
  EXPECT_EQ(list()->tab(), MixItemListLayer::kSellTab);
  ASSERT_EQ(table()->getTag(), MixItemListLayer::kTableTag);
  // 20 materials and 15 mixed items make 35 rows, loaded although nothing has been obtained yet.
  EXPECT_EQ(table()->loadedCellCount(), static_cast<std::ptrdiff_t>(kMaterials + kItems));
  const engine::Rect view = table()->getViewRectInWorld();
  EXPECT_GE(view.origin.y, kTabBarTop);
  engine::Node* tab = list()->getChildByTag(MixItemListLayer::kSellTabTag);
  // The top edge of the view may touch the lower edge of the tab button but not pass it; 0.01
  // allows for float rounding.
  EXPECT_LE(view.origin.y + view.size.height, tab->toWorld({0.0f, 0.0f}).y + 0.01f)
      << "the list leaves the tab buttons free";
  for (std::ptrdiff_t i = 0; i < 2; ++i) {
    Row* r = row(i);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(shows(r->getChildByTag(Row::kBackgroundTag), "bord_1_off.png"));
    EXPECT_EQ(r->getChildByTag<engine::Label>(Row::kNameTag)->getText(), "????");
    EXPECT_EQ(r->getChildByTag<engine::Label>(Row::kPriceTag)->getText(), "????");
    EXPECT_EQ(r->getChildByTag<engine::Label>(Row::kCountTag)->getText(), "×0");
    EXPECT_FALSE(r->button()->isEnabled());
  }
  showTab(MixItemListLayer::kRecipeTabTag);
  EXPECT_EQ(table()->loadedCellCount(), static_cast<std::ptrdiff_t>(kItems));
  Row* first = row(0);
  // An undiscovered recipe shows a hint in place of its name, and its ingredients stay hidden.
  EXPECT_EQ(first->getChildByTag<engine::Label>(Row::kTextTag)->getText(),
            "薬草と夜の花を煮詰めよう");
  EXPECT_FALSE(first->getChildByTag(Row::kIngredientsTag)->isVisible());
  EXPECT_TRUE(first->button()->isEnabled()) << "an undiscovered recipe can always be tried";
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(MixItemScreenTest, ARowWithABadPriceShowsEmptyAndLogsOnce) {
  // The pointer leads to the entry that the list reads, so the bad price is written before the
  // list opens.
  engine::ValueMap* entry = MixItemData::getInstance().getMixItem("m02");
  ASSERT_NE(entry, nullptr);
  (*entry)["item_buy_currency"] = "abc";
  give("m01", 1);
  give("m02", 1);
  ASSERT_NE(openList(), nullptr);
  ASSERT_NE(row(1), nullptr);
  EXPECT_FALSE(row(1)->getChildByTag(Row::kNameTag)->isVisible());
  EXPECT_FALSE(row(1)->button()->isVisible());
  // The row beside the bad one must be unharmed: m01 still shows its name and can be sold.
  ASSERT_NE(row(0), nullptr);
  EXPECT_EQ(row(0)->getChildByTag<engine::Label>(Row::kNameTag)->getText(), "薬草");
  EXPECT_TRUE(row(0)->button()->isEnabled());
  // The reload and the refresh time give the bad row further chances to be filled; the log count
  // must still be 1.
  table()->reload();
  step(0.6);
  EXPECT_EQ(countLogged("(\"m02\")"), 1u);
}

// One thing to sell: where its row is, the price text on the row, and what a single piece adds to
// which balance.
struct SaleCase {
  const char* name;
  std::string id;
  std::ptrdiff_t row;
  const char* price;
  int currency;  // 2 crystals, 3 jewels
  double amount;
};

class MixItemSaleTest : public MixItemScreenTest, public ::testing::WithParamInterface<SaleCase> {};

// Starts with two pieces and sells both. For m02 the stock goes 2, 1, 0 while the crystals rise by
// 2 and then by 4 against the balance at the start.
TEST_P(MixItemSaleTest, SellingCreditsItsCurrencyUntilTheLastPiece) {
  const SaleCase& c = GetParam();
  give(c.id, 2);
  ASSERT_NE(openList(), nullptr);
  AppData& app = AppData::getInstance();
  const double before = c.currency == 2 ? app.getCrystal().toDouble() : app.getGem().toDouble();
  for (int sold = 1; sold <= 2; ++sold) {
    step(0.5);  // the refresh enables the button again
    // Scrolls first, because row() may be null for a row outside the view, such as row 24 of the
    // second case.
    ASSERT_NE(reach(c.row), nullptr);
    ASSERT_TRUE(row(c.row) && row(c.row)->button()->isEnabled()) << "sale " << sold;
    EXPECT_EQ(row(c.row)->getChildByTag<engine::Label>(Row::kPriceTag)->getText(), c.price);
    tapRowButton(c.row);
    EXPECT_EQ(stock(c.id), 2 - sold);
    const double now = c.currency == 2 ? app.getCrystal().toDouble() : app.getGem().toDouble();
    EXPECT_DOUBLE_EQ(now - before, c.amount * sold);
  }
  EXPECT_FALSE(row(c.row)->button()->isEnabled());
  tapRowButton(c.row);  // nothing left: the tap changes nothing
  // Gives the refresh time to run, showing that it does not enable the button again at a stock of
  // 0.
  step(0.5);
  EXPECT_FALSE(row(c.row)->button()->isEnabled());
  EXPECT_EQ(row(c.row)->getChildByTag<engine::Label>(Row::kCountTag)->getText(), "×0");
  EXPECT_EQ(stock(c.id), 0);
  EXPECT_TRUE(obtained(c.id)) << "a thing once obtained stays known";
}

// i05 is the fifth mixed item, so its row is 20 + 4 = 24.
INSTANTIATE_TEST_SUITE_P(Sales, MixItemSaleTest,
                         ::testing::Values(SaleCase{"MaterialForCrystals", "m02", 1, "2", 2, 2.0},
                                           SaleCase{"MixedItemForJewels", "i05", kMaterials + 4,
                                                    "20", 3, 20.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixItemScreenTest, DragAndWheelReachTheLastRow) {
  give("i15", 1);
  ASSERT_NE(openList(), nullptr);
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(kMaterials + kItems) - 1;
  // Being loaded is not enough: the row must exist, show the name of i15, and have that name where
  // a touch can reach it.
  auto lastSeen = [&] {
    Row* r = row(last);
    if (!r) return false;
    auto* name = r->getChildByTag<engine::Label>(Row::kNameTag);
    return name->getText() == "勇者の証" && reachable(name);
  };
  EXPECT_FALSE(lastSeen());
  // The limit of 60 drags ends the test with a failure instead of a hang if the list stops short
  // of row 34.
  for (int i = 0; i < 60 && !lastSeen(); ++i)
    drag(dragPoint(table(), 10.0f), 150.0f);
  EXPECT_TRUE(lastSeen()) << "by drag";
  // A large positive turn returns to the first row, so the wheel has the full way to go again;
  // negative turns move towards the end.
  wheel(table(), 1000.0f);
  EXPECT_NE(row(0), nullptr) << "back at the start";
  EXPECT_FALSE(lastSeen());
  for (int i = 0; i < 200 && !lastSeen(); ++i)
    wheel(table(), -1.0f);
  EXPECT_TRUE(lastSeen()) << "by wheel";
}

// ---------------------------------------------------------------------------
// The recipe steps and the result.

TEST_F(MixItemScreenTest, StepsChooseAndGiveBackPiecesWithoutTouchingTheStore) {
  give("m01", 2);
  give("m02", 1);
  ASSERT_NE(openList(), nullptr);
  showTab(MixItemListLayer::kRecipeTabTag);
  tapRowButton(0);
  MixItemRecipeStep1Layer2* steps = step1();
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(list()->steps(), steps);
  tapIn(steps, MixItemRecipeStep1Layer2::kNextTag);
  EXPECT_EQ(step2(), nullptr) << "next with every slot empty does nothing";

  // Of these five taps three take effect: m03 has no stock, and the third m01 finds both pieces
  // used. The slots therefore end as m01, m01, m02.
  choose("m03");  // none in stock
  choose("m01");
  choose("m01");
  choose("m01");  // the palette has none left
  choose("m02");
  EXPECT_EQ(steps->slots(), (MixSlots{"m01", "m01", "m02"}));
  // The local count is 2 - 2 = 0 here, while the store still holds 2, as checked further down.
  EXPECT_EQ(steps->localCount("m01"), 0);
  EXPECT_FALSE(steps->addMakeItem("m01", true)) << "no piece left";
  give("m04", 1);  // the palette keeps the stock it opened with
  EXPECT_FALSE(steps->addMakeItem("m04", true));
  EXPECT_EQ(tagBelow<engine::Label>(steps->palette()->getContainer()->getChildByName("m01"),
                                    MixItemRecipeStep1Layer2::kCountTag)
                ->getText(),
            "×0");
  // The close button of the second slot gives its piece back.
  engine::Node* slot =
      steps->getChildByTag(MixItemRecipeStep1Layer2::kSlotStripTag)->getChildByTag(1);
  ASSERT_NE(slot, nullptr);
  tapNode(slot->getChildByTag(MixItemRecipeStep1Layer2::kSlotCloseTag));
  stepFrames(1);
  // The freed slot stays empty in the middle; m02 does not move up. The next chosen piece fills
  // that gap.
  EXPECT_EQ(steps->slots(), (MixSlots{"m01", "", "m02"}));
  EXPECT_EQ(steps->localCount("m01"), 1);
  choose("m01");
  EXPECT_EQ(steps->slots(), (MixSlots{"m01", "m01", "m02"}));
  EXPECT_EQ(steps->localCount("m01"), 0);
  EXPECT_EQ(stock("m01"), 2);
  EXPECT_EQ(stock("m02"), 1);

  // The steps cover everything: a tab tap does not reach the tab bar.
  tap(tabCentre(1));
  stepFrames(1);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeMixItem);

  tapIn(steps, MixItemRecipeStep1Layer2::kNextTag);
  ASSERT_NE(step2(), nullptr);
  EXPECT_EQ(step2()->slots(), steps->slots());
  // Choosing method 3 must also switch off the method chosen before, so the loop below checks all
  // four toggles.
  tapNode(step2()->toggle(3));
  stepFrames(1);
  EXPECT_EQ(step2()->method(), 3);
  for (int m = 1; m <= 4; ++m)
    EXPECT_EQ(step2()->toggle(m)->getSelectedIndex(), m == 3 ? 1u : 0u);
  tapIn(step2(), MixItemRecipeStep2Layer::kBackTag);
  step(0.1);
  EXPECT_EQ(step2(), nullptr);
  ASSERT_EQ(step1(), steps) << "going back closes only the top step";
  tapIn(steps, MixItemRecipeStep1Layer2::kBackTag);
  step(0.1);
  EXPECT_EQ(step1(), nullptr);
  EXPECT_EQ(stock("m01"), 2);
  // The battle is stopped by starting a mix and not by opening the steps, so backing out leaves
  // the count at 0.
  EXPECT_EQ(heard(MixItemRecipeStep2Layer::kBattleStopEvent), 0);
}

// Covers both ways to mix the first recipe: through the steps while it is undiscovered, then
// directly from its row. Two pieces of m01 and m02 are enough for one mix each way.
TEST_F(MixItemScreenTest, ARecipeFoundThroughTheStepsIsMixedAgainFromTheList) {
  give("m01", 2);
  give("m02", 2);
  ASSERT_NE(openList(), nullptr);
  showTab(MixItemListLayer::kRecipeTabTag);
  // Taken before the mix, so the difference after the sale shows the 8 crystals for i01 and
  // nothing else.
  const double crystals = AppData::getInstance().getCrystal().toDouble();
  // Pieces in any order, with a free slot for the recipe's empty cell.
  startMix(0, {"m02", "m01"}, 1);
  EXPECT_EQ(heard(MixItemRecipeStep2Layer::kBattleStopEvent), 1);
  // Kept to check the same node before and after the animation; it must not be used once
  // backFromResult() has closed the result.
  MixItemRecipeResultLayer* shown = result();
  EXPECT_TRUE(shown->success());
  EXPECT_EQ(stock("m01"), 1) << "the stock changes as the mix starts";
  EXPECT_EQ(stock("m02"), 1);
  EXPECT_EQ(stock("i01"), 1);
  EXPECT_FALSE(shown->getChildByTag(MixItemRecipeResultLayer::kFooterTag)->isVisible());
  // Stops 0.2 s short of the end; the 0.3 s step further down then passes it by 0.1 s. The two
  // checks together pin the moment at which the footer and the events appear.
  step(MixItemRecipeResultLayer::kAnimationSeconds - 0.2);
  EXPECT_FALSE(shown->ended());
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kBattleRestartEvent), 0);
  step(0.3);
  ASSERT_TRUE(shown->ended());
  EXPECT_TRUE(shown->getChildByTag(MixItemRecipeResultLayer::kFooterTag)->isVisible());
  EXPECT_TRUE(shows(shown->getChildByTag(MixItemRecipeResultLayer::kEndingTag), "bg_clear.png"));
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kBattleRestartEvent), 1);
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kReloadEvent), 1);

  // The made item sold from its panel: 8 crystals, and no second sale.
  engine::Node* board = shown->getChildByTag(MixItemRecipeResultLayer::kInfoBoardTag);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->getChildByTag<engine::Label>(MixItemRecipeResultLayer::kCountTag)->getText(),
            "×1");
  tapIn(board, MixItemRecipeResultLayer::kSellTag);
  EXPECT_EQ(stock("i01"), 0);
  EXPECT_DOUBLE_EQ(AppData::getInstance().getCrystal().toDouble() - crystals, 8.0);
  EXPECT_EQ(board->getChildByTag<engine::Label>(MixItemRecipeResultLayer::kCountTag)->getText(),
            "×0");
  EXPECT_FALSE(
      board->getChildByTag<engine::Button>(MixItemRecipeResultLayer::kSellTag)->isEnabled());

  backFromResult();
  step(0.1);
  EXPECT_EQ(step1(), nullptr) << "leaving the result closes both steps";
  EXPECT_EQ(step2(), nullptr);
  EXPECT_EQ(result(), nullptr);
  EXPECT_EQ(list()->steps(), nullptr);

  // The list shows the recipe as discovered; the quick mix needs no steps.
  Row* first = row(0);
  EXPECT_EQ(first->getChildByTag<engine::Label>(Row::kNameTag)->getText(), "回復薬");
  EXPECT_TRUE(first->getChildByTag(Row::kIngredientsTag)->isVisible());
  EXPECT_EQ(tagBelow<engine::Label>(first, Row::kIngredientCountTag)->getText(), "×1");
  // Lets the row refresh, so that its button reflects the one piece of each ingredient still left.
  step(0.5);
  ASSERT_TRUE(first->button()->isEnabled());
  tapRowButton(0);
  EXPECT_EQ(step1(), nullptr);
  EXPECT_EQ(stock("m01"), 0);
  EXPECT_EQ(stock("m02"), 0);
  // The earlier i01 was sold, so this count of 1 comes from the quick mix alone.
  EXPECT_EQ(stock("i01"), 1);
  EXPECT_NE(first->getChildByTag(Row::kMixEffectTag), nullptr);
  step(0.6);
  EXPECT_EQ(first->getChildByTag(Row::kMixEffectTag), nullptr) << "the effect removes itself";
  EXPECT_FALSE(first->button()->isEnabled()) << "the pieces are gone";
  // With the recipe discovered and no pieces left, the tap neither mixes again nor falls back to
  // opening the steps.
  tapRowButton(0);
  EXPECT_EQ(stock("i01"), 1);
  EXPECT_EQ(step1(), nullptr);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// Pieces and a method that do not match the recipe of row 0.
struct FailureCase {
  const char* name;
  std::vector<std::string> pieces;
  int method;
};

class MixItemFailureTest : public MixItemScreenTest,
                           public ::testing::WithParamInterface<FailureCase> {};

// Gives exactly the listed pieces, so a stock of 0 afterwards shows that the failed mix used them
// up. The recipe must remain undiscovered and open to another try.
TEST_P(MixItemFailureTest, AFailedMixConsumesItsPieces) {
  const FailureCase& c = GetParam();
  for (const std::string& id : c.pieces)
    give(id, 1);
  ASSERT_NE(openList(), nullptr);
  showTab(MixItemListLayer::kRecipeTabTag);
  startMix(0, c.pieces, c.method);
  EXPECT_FALSE(result()->success());
  for (const std::string& id : c.pieces)
    EXPECT_EQ(stock(id), 0) << id;
  EXPECT_EQ(stock("i01"), 0);
  step(MixItemRecipeResultLayer::kAnimationSeconds + 0.1);
  ASSERT_TRUE(result()->ended());
  EXPECT_TRUE(shows(result()->getChildByTag(MixItemRecipeResultLayer::kEndingTag), "bg_miss.png"));
  // There is no made item to describe or sell, so the info board is not built at all.
  EXPECT_EQ(result()->getChildByTag(MixItemRecipeResultLayer::kInfoBoardTag), nullptr);
  backFromResult();
  step(0.1);
  EXPECT_EQ(step1(), nullptr);
  EXPECT_FALSE(obtained("i01"));
  EXPECT_TRUE(row(0)->button()->isEnabled()) << "still undiscovered";
}

// The recipe wants m01 and m02 with method 1 and one slot left empty. The cases break one
// condition at a time: method 2, m03 in the slot that should be empty, and m02 left out.
INSTANTIATE_TEST_SUITE_P(Failures, MixItemFailureTest,
                         ::testing::Values(FailureCase{"WrongMethod", {"m01", "m02"}, 2},
                                           FailureCase{
                                               "NoSlotForTheEmptyCell", {"m01", "m02", "m03"}, 1},
                                           FailureCase{"MissingPiece", {"m01"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaves the page 3 s into the animation. The mix was already booked when it started, so closing
// must neither undo it nor book it a second time.
TEST_F(MixItemScreenTest, ClosingMidAnimationLeavesNothingRunningAndCreditsOnce) {
  give("m01", 1);
  give("m02", 1);
  ASSERT_NE(openList(), nullptr);
  showTab(MixItemListLayer::kRecipeTabTag);
  startMix(0, {"m01", "m02"}, 1);
  step(3.0);
  // Handles turn false once their node is gone, so they can be tested after the closing, where a
  // plain pointer would dangle.
  const engine::Node::Handle steps = step1()->handle();
  const engine::Node::Handle shown = result()->handle();
  // The result takes every touch: the tab bar cannot be reached.
  tap(tabCentre(1));
  stepFrames(1);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeMixItem);
  // Another page opened from elsewhere closes the list and its steps.
  scene()->selectedMenu(ZTMenuTypeQuest, ZtMonsterAttributeType1);
  step(0.1);
  EXPECT_FALSE(steps);
  EXPECT_FALSE(shown);
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kBattleRestartEvent), 1) << "the battle goes on";
  // Runs past the time at which the animation would have ended. The restart count must stay at 1
  // and no reload may arrive from the closed result.
  step(MixItemRecipeResultLayer::kAnimationSeconds);
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kBattleRestartEvent), 1);
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kReloadEvent), 0);
  EXPECT_EQ(stock("m01"), 0);
  EXPECT_EQ(stock("m02"), 0);
  EXPECT_EQ(stock("i01"), 1) << "credited once";
  EXPECT_EQ(
      engine::EventDispatcher::getInstance().listenerCount(MixItemRecipeStep1Layer2::kCloseEvent),
      0u);
  // The fixture listens under MixItemRecipeResultLayer::kReloadEvent, so a count of 1 here relies
  // on both constants naming the same event.
  EXPECT_EQ(engine::EventDispatcher::getInstance().listenerCount(MixItemListLayer::kReloadEvent),
            1u)
      << "only the test's own";
  // Opening the list again starts clean.
  ASSERT_NE(openList(), nullptr);
  EXPECT_EQ(step1(), nullptr);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// Unlike a change of page, a reincarnation closes the steps without sending the restart event. The
// mix itself stands: the pieces are spent and one i01 is in stock.
TEST_F(MixItemScreenTest, AReincarnationClosesTheStepsAndLeavesTheBattleToIt) {
  give("m01", 1);
  give("m02", 1);
  ASSERT_NE(openList(), nullptr);
  showTab(MixItemListLayer::kRecipeTabTag);
  startMix(0, {"m01", "m02"}, 1);
  step(2.0);
  const engine::Node::Handle steps = step1()->handle();
  engine::EventDispatcher::getInstance().send(SubScreenLayer::kReincarnationEvent);
  step(0.1);
  EXPECT_FALSE(steps);
  // Waits a full animation length, so that a restart event sent late by the closed result would be
  // counted too.
  step(MixItemRecipeResultLayer::kAnimationSeconds);
  EXPECT_EQ(heard(MixItemRecipeResultLayer::kBattleRestartEvent), 0);
  EXPECT_EQ(stock("i01"), 1);
  EXPECT_EQ(stock("m01"), 0);
}

}  // namespace
