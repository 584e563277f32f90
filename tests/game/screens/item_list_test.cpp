// The effect-item list (page 4) on the packaged content, through the real
// nodes in a running main scene; and, for both list screens that carry the
// video panel (items and missions), what they share: opening from the tab,
// scrolling to the last row by drag and by wheel, closing cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/SubScreenLayer.h"
#include "effects/ItemData.h"
#include "effects/ItemListCell.h"
#include "effects/ItemListLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "frame/Common.h"
#include "game/screens/PanelListFixture.h"
#include "missions/MissionData.h"
#include "shop/GemShortageLayer.h"
#include "shop/MovieRewordPanel.h"
#include "state/AppData.h"

namespace {

using screen_test::firstBelow;
using screen_test::shows;

// ---------------------------------------------------------------------------
// Both list screens.

struct ScreenCase {
  // Becomes the suffix of the test's name, so it has to be unique in the table and made of letters
  // and digits only, as GoogleTest requires.
  const char* name;
  int tab;
  ZTMenuType page;
  int tag;
  const char* frame;
  // Kept as a count. Comparisons with the table cast it to a signed type, because the table counts
  // and indexes its cells with signed numbers.
  size_t rows;
  const char* lastRowName;
};

// Every TEST_P of PanelListScreenTest runs once for each entry, so a new list screen with the
// video panel gets the whole set by adding a line here.
const ScreenCase kScreens[] = {
    {"ItemList", 3, ZTMenuTypeItem, 503, "bord_tab4.png", 40, "星の羅針盤"},
    {"MissionList", 8, ZTMenuTypeMission, 509, "bord_mission.png", 5, "転生"},
};

// Opens the screen under test from its tab and keeps raw pointers to it and its table. Both belong
// to the scene, so they are valid only while the screen is open; a test that closes it has to take
// handles first.
class PanelListScreenTest : public PanelListTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, which is why the bodies use screen_
  // and table_ without checking them again.
  void SetUp() override {
    PanelListTest::SetUp();
    openByTab(GetParam().tab);
    screen_ = find<SubScreenLayer>(GetParam().tag);
    ASSERT_NE(screen_, nullptr);
    // firstBelow returns a plain node, so the cast in the search only selects the node and this
    // outer one gives it its type back.
    table_ = dynamic_cast<engine::TableView*>(
        firstBelow(screen_, [](engine::Node* n) { return dynamic_cast<engine::TableView*>(n); }));
    ASSERT_NE(table_, nullptr);
  }

  // The cast comes before the subtraction so that the arithmetic is signed: 40 rows give index 39,
  // 5 rows give 4.
  std::ptrdiff_t lastRow() const { return static_cast<std::ptrdiff_t>(GetParam().rows) - 1; }
  // The last row's name, when the player can see it.
  bool lastRowSeen() const {
    // A row far outside the view may have no cell at the moment. That counts as not seen, and lets
    // the scrolling loops below use this as their stop condition.
    engine::TableCell* cell = table_->cellAt(lastRow());
    if (!cell) return false;
    engine::Node* name = firstBelow(cell, [](engine::Node* n) {
      auto* label = dynamic_cast<engine::Label*>(n);
      return label && label->getText() == GetParam().lastRowName;
    });
    return name && name->isVisible() && reachable(name);
  }

  SubScreenLayer* screen_ = nullptr;
  engine::TableView* table_ = nullptr;
};

TEST_P(PanelListScreenTest, OpensFromItsTabWithItsFrameAndRows) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(MainScene::nowPage, c.page);
  EXPECT_EQ(screen_->getTag(), c.tag);
  EXPECT_TRUE(shows(screen_->frame(), c.frame));
  EXPECT_EQ(table_->loadedCellCount(), static_cast<std::ptrdiff_t>(c.rows));
  // The list runs from the screen's bottom edge, clear of the tab bar, up to
  // the panel's buttons (210 high from −140 on a screen 280 high).
  const engine::Rect view = table_->getViewRectInWorld();
  // The node's position is its centre, so the edges lie half a height away. With a height of 280,
  // halfH is 140: the list starts 140 below the centre and ends at the panel's bottom, 140 − 70 =
  // 70 above it, which makes the 210.
  const float centreY = screen_->getPositionY();
  const float halfH = screen_->getContentSize().height / 2;
  auto* panel = static_cast<MovieRewordPanel*>(
      firstBelow(screen_, [](engine::Node* n) { return dynamic_cast<MovieRewordPanel*>(n); }));
  EXPECT_FLOAT_EQ(view.origin.x, 4.0f);
  EXPECT_FLOAT_EQ(view.size.width, 320.0f);
  EXPECT_FLOAT_EQ(view.origin.y, centreY - halfH);
  EXPECT_GE(view.origin.y, kTabBarTop);
  EXPECT_FLOAT_EQ(view.origin.y + view.size.height, centreY + panel->bottom());
  EXPECT_FLOAT_EQ(panel->bottom(), halfH - 70.0f);
  for (std::ptrdiff_t i = 0; i < 2; ++i) {
    ASSERT_NE(table_->cellAt(i), nullptr) << "row " << i;
    EXPECT_EQ(table_->cellAt(i)->getContentSize().height, 70.0f);
  }
  // The y axis points up, so the row nearer the top has the larger y.
  EXPECT_GT(table_->cellAt(0)->getPositionY(), table_->cellAt(1)->getPositionY())
      << "the first row is at the top";
  // A view 210 high holds three rows of 70, so even the five missions do not fit and the last row
  // must be out of sight before scrolling.
  EXPECT_FALSE(lastRowSeen());
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_P(PanelListScreenTest, DraggingReachesTheLastRowAndBack) {
  // The offset is negative at the start of the list and rises to 0 at its end. With 40 rows of 70
  // the content is 2800 high and 2590 of it lies outside the view, about 18 drags of 150. The
  // limit of 40 leaves room for that and ends the loop if dragging moves nothing.
  for (int i = 0; i < 40 && table_->offset().y < 0.0f; ++i)
    drag(dragPoint(table_, 10.0f), 150.0f);
  EXPECT_FLOAT_EQ(table_->offset().y, 0.0f) << "the end of the list";
  EXPECT_TRUE(lastRowSeen());
  // The way back starts where the first drags ended, 10 + 150 = 160, and pulls in the other
  // direction. It stops as soon as the first row has a cell again, not at an exact offset.
  for (int i = 0; i < 40 && !table_->cellAt(0); ++i)
    drag(dragPoint(table_, 160.0f), -150.0f);
  EXPECT_NE(table_->cellAt(0), nullptr);
}

TEST_P(PanelListScreenTest, TheWheelReachesTheLastRowAndBack) {
  // A negative amount moves towards the end of the list. One notch is 35, half a row, added to the
  // smallest offset.
  wheel(table_, -1.0f);
  EXPECT_FLOAT_EQ(table_->offset().y, table_->minContainerOffset().y + 35.0f) << "one notch";
  // A hundred notches cover 3500, more than the 2590 that 40 rows of 70 leave outside the view, so
  // the limit is reached only if the wheel fails.
  for (int i = 0; i < 100 && !lastRowSeen(); ++i)
    wheel(table_, -1.0f);
  EXPECT_TRUE(lastRowSeen());
  // Far more notches than the list is long: the offset has to stop at its minimum and not run past
  // the first row.
  wheel(table_, 1000.0f);
  EXPECT_FLOAT_EQ(table_->offset().y, table_->minContainerOffset().y) << "back at the start";
  EXPECT_NE(table_->cellAt(0), nullptr);
}

TEST_P(PanelListScreenTest, ClosesWithEverythingItRuns) {
  // Handles turn false once their node is destroyed, so they can be asked after the screen has
  // closed, when screen_ and table_ may no longer be used.
  const engine::Node::Handle screen = screen_->handle();
  const engine::Node::Handle row = table_->cellAt(0)->handle();
  const engine::Node::Handle panel = firstBelow(screen_, [](engine::Node* n) {
                                       return dynamic_cast<MovieRewordPanel*>(n);
                                     })->handle();
  openByTab(1);
  // Time runs on after the closing so that a timer or action still working for the closed screen
  // would show up among the complaints.
  step(2.0);
  EXPECT_FALSE(screen);
  EXPECT_FALSE(row);
  EXPECT_FALSE(panel);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelListScreenTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The effect-item list.

class ItemListTest : public PanelListTest {
 protected:
  void SetUp() override {
    PanelListTest::SetUp();
    open();
  }
  // Separate from SetUp so that a test can leave the page, change the store and open the list
  // anew. It replaces list_, since the earlier layer is gone by then.
  void open() {
    openByTab(3);
    list_ = find<ItemListLayer>(ItemListLayer::kTag);
    ASSERT_NE(list_, nullptr);
  }

  // Null when the row has no cell at the moment. Scrolling can change which cells exist, so tests
  // fetch the cell after reachButton or tapBuy, not before.
  ItemListCell* row(std::ptrdiff_t idx) const {
    return dynamic_cast<ItemListCell*>(list_->table()->cellAt(idx));
  }
  // The row's buy button, brought where a finger can reach it.
  CurrencyButton* reachButton(std::ptrdiff_t idx) {
    // Wheels the list until the button can be tapped. The casts let a null result through, and
    // callers assert on it.
    return static_cast<CurrencyButton*>(wheelUntilReachable(
        list_->table(), idx,
        [](engine::TableCell* cell) { return static_cast<ItemListCell*>(cell)->button(); }));
  }
  // Taps the row's buy button where it is drawn.
  void tapBuy(std::ptrdiff_t idx) {
    // An ASSERT in a helper leaves only the helper. The calling test goes on, so it checks the
    // outcome of the purchase itself.
    CurrencyButton* button = reachButton(idx);
    ASSERT_NE(button, nullptr) << "row " << idx;
    screen_test::tapNode(button);
  }

  // Refers to the entry in the store itself, not to a copy, so each call sees the current level,
  // flag and time. The id has to exist in the store.
  static const engine::ValueMap& item(const std::string& id) {
    return *ItemData::getInstance().findEntry(0, id);
  }
  static int itemInt(const std::string& id, const char* key) {
    return engine::valueAt(item(id), key).asInt();
  }
  // Balances are compared as text, because amounts are Bigint and may outgrow the built-in
  // integers.
  static std::string balance(int currency) { return ItemListCell::balanceOf(currency).toString(); }
  // Both amounts must be plain digits as the store keeps them, without the commas that the buttons
  // show.
  static std::string minus(const std::string& amount, const std::string& price) {
    return (Bigint(amount) - Bigint(price)).toString();
  }
  // The two description lines of that level joined by a line break, the form in which the cell's
  // next label shows them.
  static std::string levelText(const std::string& id, int lv) {
    engine::ValueMap info = ItemData::getInstance().getItemInfo(id, lv);
    return engine::valueAt(info, "item_txt1").asString() + "\n" +
           engine::valueAt(info, "item_txt2").asString();
  }
  // The raw price, such as 5000000000. The button shows it as "5,000,000,000 個", so comparisons
  // with a button have to add the commas and the unit.
  static std::string priceOf(const std::string& id, int lv) {
    return engine::valueAt(ItemData::getInstance().getItemInfo(id, lv), "item_get_currency")
        .asString();
  }

  ItemListLayer* list_ = nullptr;
};

// The level and price are the texts on the screen, not store values: a timed item shows its
// duration where a permanent one shows "Lv.0".
struct RowCase {
  const char* name;
  std::ptrdiff_t row;
  const char* id;
  const char* itemName;
  const char* level;
  const char* price;
  const char* icon;
};

TEST_F(ItemListTest, RowsShowTheStoreBeforeAnythingIsBought) {
  const RowCase rows[] = {
      {"timed, jewels", 0, "1", "攻撃の秘薬", "30:00", "50 個", "icon_dia_big.png"},
      {"gold", 3, "4", "勇者の剣", "Lv.0", "5,000,000,000 個", "icon_coin_big.png"},
      {"crystals", 4, "5", "鋼の籠手", "Lv.0", "5 個", "icon_crystal_big.png"},
  };
  for (const RowCase& c : rows) {
    SCOPED_TRACE(c.name);
    // Scrolling comes first, because the row may have no cell until it is brought into view.
    ASSERT_NE(reachButton(c.row), nullptr);
    ItemListCell* cell = row(c.row);
    // The cell and its button both carry the item's id as their tag. Ids start at 1 and rows at 0,
    // so row 3 has tag 4.
    EXPECT_EQ(cell->getTag(), std::stoi(c.id));
    EXPECT_EQ(cell->itemId(), c.id);
    EXPECT_TRUE(shows(cell->background(), "bord_1_off.png"));
    EXPECT_TRUE(shows(cell->picture(), std::string("item/item_") + c.id + ".png"));
    EXPECT_EQ(cell->nameLabel()->getText(), c.itemName);
    EXPECT_EQ(cell->levelLabel()->getText(), c.level);
    // At level 0 the next label describes level 1, the one that the button would buy.
    EXPECT_EQ(cell->nextLabel()->getText(), levelText(c.id, 1));
    EXPECT_EQ(cell->button()->text(), c.price);
    EXPECT_TRUE(shows(cell->button()->icon(), c.icon));
    EXPECT_EQ(cell->button()->getTag(), std::stoi(c.id));
  }
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

struct BuyCase {
  const char* name;
  std::ptrdiff_t row;
  const char* id;
  int currency;
  double grant;  // added to that currency first
  // Chooses how strictly the earlier rows are checked: with true none of them may be affordable at
  // all, with false only those priced in the case's own currency are looked at.
  bool firstOfAll;
  const char* levelAfter;
};

class ItemBuyTest : public ItemListTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ItemBuyTest, BuysTheFirstAffordableItemInItsCurrency) {
  const BuyCase& c = GetParam();
  AppData::getInstance().addCurrencyOfId(c.currency, c.grant);
  // No row before it can be paid: with this currency, or, for the first
  // affordable item of all, with any.
  const engine::ValueVector& items = ItemData::getInstance().getItemList();
  // For gold, rows 0 to 2 must all be out of reach. For jewels the row is 0 and nothing is
  // checked. For crystals, row 3 costs gold the player has, so it is passed over and only earlier
  // crystal rows count.
  for (std::ptrdiff_t i = 0; i < c.row; ++i) {
    const engine::ValueMap& entry = items[static_cast<size_t>(i)].asMap();
    if (c.firstOfAll || engine::valueAt(entry, "next_item_get_currency_id").asInt() == c.currency) {
      EXPECT_FALSE(ItemListCell::canPay(entry)) << "row " << i;
    }
  }
  ASSERT_NE(reachButton(c.row), nullptr);
  const std::string price = priceOf(c.id, 1);
  // Currencies are numbered from 1 and the vector from 0, hence the currency − 1 when reading it
  // back.
  std::vector<std::string> before;
  for (int currency = 1; currency <= 3; ++currency)
    before.push_back(balance(currency));
  // Mission 4 counts purchases. Its count is taken before the tap, so the test depends on the
  // increase and not on the starting value.
  const int missionCount =
      engine::valueAt(MissionData::getInstance().getMission("4"), "mission_count").asInt();
  const size_t sounds = soundsPlayed("se_buy");

  tapBuy(c.row);

  // All three balances are compared, so a price taken from the wrong currency fails as well as a
  // wrong amount.
  for (int currency = 1; currency <= 3; ++currency) {
    const std::string& was = before[static_cast<size_t>(currency - 1)];
    EXPECT_EQ(balance(currency), currency == c.currency ? minus(was, price) : was) << currency;
  }
  EXPECT_EQ(itemInt(c.id, "item_lv"), 1);
  EXPECT_EQ(itemInt(c.id, "valid_flag"), 1);
  EXPECT_EQ(soundsPlayed("se_buy"), sounds + 1);
  EXPECT_EQ(engine::valueAt(MissionData::getInstance().getMission("4"), "mission_count").asInt(),
            missionCount + 1);
  ItemListCell* cell = row(c.row);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(shows(cell->background(), "bord_1.png"));
  EXPECT_EQ(cell->levelLabel()->getText(), c.levelAfter);
  EXPECT_EQ(cell->nextLabel()->getText(), levelText(c.id, 2));
  // After the purchase the button offers level 2, so the expected price is that of the next level,
  // with commas.
  EXPECT_EQ(cell->button()->text(), Common::getInstance().getNumComma(priceOf(c.id, 2)) + " 個");
  // What is left must still pay for level 2, which the grants allow for: 100 jewels less 50 leave
  // 50, and 10 crystals less 5 leave 5.
  EXPECT_TRUE(cell->button()->isEnabled());
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// At the start the player has gold only: the gold item is the first one
// affordable; with jewels or crystals granted, the first item of that
// currency is.
const BuyCase kBuys[] = {
    {"Gold", 3, "4", 1, 0, true, "Lv.1"},
    {"Jewels", 0, "1", 3, 100, true, "30:00"},
    {"Crystals", 4, "5", 2, 10, false, "Lv.1"},
};

INSTANTIATE_TEST_SUITE_P(Currencies, ItemBuyTest, ::testing::ValuesIn(kBuys),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::ptrdiff_t row;
  const char* id;
  int currency;
  // How many times the shortage event must be sent for one tap. Only jewels have a prompt; the
  // other currencies refuse silently.
  int shortagePrompts;
};

TEST_F(ItemListTest, RefusesWhatCannotBePaidWithTheCurrencysReaction) {
  const RefusalCase cases[] = {
      {"jewels open the shortage prompt", 0, "1", 3, 1},
      {"gold does nothing", 3, "4", 1, 0},
      {"crystals do nothing", 4, "5", 2, 0},
  };
  int prompts = 0;
  // One listener serves all cases, so the counter it writes to is set back to 0 at the start of
  // each.
  engine::EventDispatcher::getInstance().listen(ItemListLayer::kShortageEvent,
                                                [&prompts](const engine::Value*) { ++prompts; });
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    prompts = 0;
    ASSERT_NE(reachButton(c.row), nullptr);
    AppData& app = AppData::getInstance();
    // Spends the whole balance of this currency, so the price cannot be met whatever the player
    // started with.
    app.useCurrencyOfId(c.currency, ItemListCell::balanceOf(c.currency).toDouble());
    const std::string coin = balance(1), crystal = balance(2), gem = balance(3);
    const size_t sounds = soundsPlayed("se_buy");

    tapBuy(c.row);

    EXPECT_EQ(prompts, c.shortagePrompts);
    // The jewel-shortage prompt covers the scene; its no button closes it.
    auto* prompt = PopupLayer::openOn<GemShortageLayer>(scene());
    EXPECT_EQ(prompt != nullptr, c.shortagePrompts > 0);
    // The prompt has to be closed before the next case, since it covers the scene and would catch
    // the taps meant for the rows.
    if (prompt) {
      screen_test::tapNode(prompt->noButton());
      stepFrames(2);
    }
    EXPECT_EQ(itemInt(c.id, "item_lv"), 0);
    EXPECT_EQ(balance(1), coin);
    EXPECT_EQ(balance(2), crystal);
    EXPECT_EQ(balance(3), gem);
    EXPECT_EQ(soundsPlayed("se_buy"), sounds);
  }
}

TEST_F(ItemListTest, TimedItemCountsDownRunsOutAndIsOfferedAgain) {
  AppData& app = AppData::getInstance();
  app.addGem(1000);
  // One tap buys one level, and level 5 is this item's last. The 1000 jewels granted above have to
  // pay for all five.
  for (int level = 1; level <= 5; ++level)
    tapBuy(0);
  ASSERT_EQ(itemInt("1", "item_lv"), 5);
  ItemListCell* cell = row(0);
  ASSERT_NE(cell, nullptr);

  // Running at its last level: nothing to buy while it acts.
  EXPECT_EQ(cell->button()->text(), "--");
  EXPECT_TRUE(shows(cell->button()->icon(), "icon_dia_off_big.png"));
  EXPECT_FALSE(cell->button()->isEnabled());
  // A tap on the disabled button must reach nothing that charges the player.
  const std::string gems = balance(3);
  tapBuy(0);
  EXPECT_EQ(balance(3), gems);

  // The time left follows the store every frame.
  // The time left follows the store every frame (the frame in which the
  // main scene counts a second may still show the second before).
  const int startSec = itemInt("1", "remaining_sec");
  Common& common = Common::getInstance();
  // was holds the value of the frame before. If the store goes from 1800 to 1799 in this frame,
  // the label may show either, but nothing older.
  for (int frame = 0, was = startSec; frame < 200; ++frame) {
    stepFrames(1);
    const int now = itemInt("1", "remaining_sec");
    const std::string shown = cell->levelLabel()->getText();
    ASSERT_TRUE(shown == common.convMSFormat2(now) || shown == common.convMSFormat2(was))
        << "frame " << frame << ": " << shown;
    was = now;
  }
  stepFrames(1);
  EXPECT_EQ(cell->levelLabel()->getText(), common.convMSFormat2(itemInt("1", "remaining_sec")));
  // The loop and the extra step make 201 frames, a little over three seconds at 60 frames a
  // second, so at least three whole seconds must have been counted.
  EXPECT_LE(itemInt("1", "remaining_sec"), startSec - 3);

  // Near its end (as a save made then would hold it) the main scene's
  // countdown runs it out. Short of jewels the button stays off, and comes
  // back on as soon as the jewels are there.
  app.useGem(app.getGem().toDouble());
  // Writes one second straight into the store entry, which spares the test the full half hour. The
  // main scene's own countdown does the rest.
  ItemData::getInstance().findEntry(0, "1")->insert_or_assign("remaining_sec", engine::Value(1));
  // Waits for the flag to drop, for at most 240 frames. The assertion after it tells a countdown
  // that finished from a wait that ran out.
  for (int frame = 0; frame < 60 * 4 && itemInt("1", "valid_flag") == 1; ++frame)
    stepFrames(1);
  ASSERT_EQ(itemInt("1", "valid_flag"), 0);
  // Unlike the time label, which is checked frame by frame, the button is given a little over a
  // second to follow the store.
  step(1.1);
  // An item that has run out keeps its level, so it is offered again at the price of level 5 and
  // not of a further level.
  const std::string price = priceOf("1", 5);
  EXPECT_EQ(cell->levelLabel()->getText(), "30:00");
  EXPECT_EQ(cell->button()->text(), price + " 個");
  EXPECT_TRUE(shows(cell->button()->icon(), "icon_dia_big.png"));
  EXPECT_FALSE(cell->button()->isEnabled());
  // Grants exactly the price, so the button must come on at equality and the purchase must leave a
  // balance of 0.
  app.addGem(std::stod(price));
  step(1.1);
  EXPECT_TRUE(cell->button()->isEnabled());

  tapBuy(0);
  EXPECT_EQ(balance(3), "0");
  EXPECT_EQ(itemInt("1", "valid_flag"), 1);
  // Buying at the last level starts the time again without raising the level.
  EXPECT_EQ(itemInt("1", "item_lv"), 5);
}

TEST_F(ItemListTest, PermanentItemAtItsLastLevelOffersNothingForGood) {
  AppData& app = AppData::getInstance();
  app.addCoin(1e10);
  // Rows count from 0 and ids from 1, so item 28 stands in row 27.
  const std::ptrdiff_t lastLevelRow = 27;  // item 28 has a single level
  tapBuy(lastLevelRow);
  ASSERT_EQ(itemInt("28", "item_lv"), 1);
  ASSERT_EQ(itemInt("28", "item_lv_max_flag"), 1);
  // Time passes first, to show that the button does not come back on by itself, as that of a timed
  // item does after running out.
  step(2.1);
  ItemListCell* cell = row(lastLevelRow);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->levelLabel()->getText(), "Lv.1");
  EXPECT_EQ(cell->button()->text(), "--");
  EXPECT_TRUE(shows(cell->button()->icon(), "icon_coin_off_big.png"));
  EXPECT_FALSE(cell->button()->isEnabled());
  const std::string coin = balance(1);
  // Tapped directly, since the purchase above has already brought the row into reach.
  screen_test::tapNode(cell->button());
  EXPECT_EQ(balance(1), coin);
}

TEST_F(ItemListTest, ARowWithoutAUsablePriceIsEmptyAndLoggedOnce) {
  // The list is closed before the price is spoiled, so that open() builds its cells from the
  // changed entry.
  openByTab(1);
  ItemData::getInstance().findEntry(0, "2")->insert_or_assign("next_item_get_currency",
                                                              engine::Value("abc"));
  open();
  ItemListCell* bad = row(1);
  ASSERT_NE(bad, nullptr);
  // The cell itself still exists, so the rows keep their places and numbers; only its contents are
  // hidden.
  EXPECT_FALSE(bad->nameLabel()->isVisible());
  EXPECT_FALSE(bad->button()->isVisible());
  // Scrolling to the end and back and letting a second pass give the row several chances to be
  // filled again. The log line must still appear once only.
  wheel(list_->table(), -1000.0f);
  wheel(list_->table(), 1000.0f);
  step(1.1);
  EXPECT_EQ(countLogged("item list: row 1"), 1u);
  // The line about row 1 is the only complaint, so nothing else stumbled over the bad price.
  EXPECT_EQ(complaints().size(), 1u);

  // Exactly the 50 jewels that level 1 of the first item costs.
  AppData::getInstance().addGem(50);
  tapBuy(0);
  EXPECT_EQ(itemInt("1", "item_lv"), 1) << "the other rows work";
}

}  // namespace
