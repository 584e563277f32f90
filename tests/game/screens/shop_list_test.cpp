// The jewel shop (page 5) on the packaged content, through the real nodes in
// a running main scene with the desktop host: opening it from its tab and
// from the header's plus buttons, a purchase through the host's sandbox store
// (credited once, even when the store confirms the same order twice), a video
// reward from the shop's panel with its cool-down, scrolling to the last row,
// and a damaged row.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "engine/core/HostBridge.h"
#include "engine/core/UserDefault.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/MenuItem.h"
#include "frame/Common.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/screens/PanelListFixture.h"
#include "game/shop/ShopFixture.h"
#include "host/DesktopHost.h"
#include "shop/HostCallbacks.h"
#include "shop/MovieRewordPanel.h"
#include "shop/ShopData.h"
#include "shop/ShopListLayer.h"
#include "state/AppData.h"

namespace {

using screen_test::firstBelow;
using screen_test::shows;

// The packaged shop's row count, which the price table and the last-row check depend on; a change
// in the number of products has to be matched here and in the expected texts.
constexpr std::ptrdiff_t kRows = 6;

// Every node below `root` for which `match` holds, depth first.
template <typename Match>
void allBelow(engine::Node* root, const Match& match, std::vector<engine::Node*>& found) {
  for (const auto& child : root->getChildren()) {
    if (match(child.get())) found.push_back(child.get());
    allBelow(child.get(), match, found);
  }
}

class ShopListTest : public PanelListTest {
 protected:
  void SetUp() override {
    // As the opening does at the first start, the host's version is on
    // record, so no present for an update covers the screen.
    MainSceneFixture::SetUp();
    // Has to be on record before startGame() runs.
    engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion,
                                                 ZTNative::getVersionString());
    startGame();
    step(0.5);
    installHostCallbacks();
  }
  // Returns null when the tab did not bring up the shop. Callers assert on the result, because the
  // helpers below use shop_ without a check.
  ShopListLayer* open() {
    openByTab(5);
    shop_ = find<ShopListLayer>(ShopListLayer::kTag);
    return shop_;
  }
  // Turns the wheel over the table until the row's buy button can be tapped, and gives null if
  // that never happens. The lambda picks which node of the cell has to come into reach.
  engine::Button* reachBuy(std::ptrdiff_t idx) {
    return static_cast<engine::Button*>(wheelUntilReachable(
        shop_->table(), idx,
        [](engine::TableCell* cell) { return static_cast<ShopListCell*>(cell)->button(); }));
  }
  // A failed ASSERT leaves only this helper, so the test that called it fails but still runs its
  // remaining lines.
  void tapBuy(std::ptrdiff_t idx) {
    engine::Button* button = reachBuy(idx);
    ASSERT_NE(button, nullptr) << "row " << idx;
    screen_test::tapNode(button);
  }
  // Being loaded is not enough to count as seen: right after opening all six rows are loaded, yet
  // this must still be false. Hence the reachability check on top of the name.
  bool lastRowSeen() const {
    ShopListCell* cell = shop_->row(kRows - 1);
    return cell && cell->nameLabel()->getText() == "ジュエル12000個" &&
           reachable(cell->nameLabel());
  }
  // Takes the product's id, not its row: row 2 sells product 3. The id must exist, as the result
  // of the lookup is dereferenced unchecked.
  static int useCount(int productId) {
    return engine::valueAt(*ShopData::getInstance().findProduct(productId), "item_use_count")
        .asInt();
  }
  static std::string gem() { return AppData::getInstance().getGem().toString(); }

  // Borrowed from the scene and valid only while the shop page is open; after another page opens
  // it must not be used.
  ShopListLayer* shop_ = nullptr;
};

struct EntryCase {
  const char* name;
  const char* plusBoard;  // the header board whose plus button is tapped; null: tab 5
};

class ShopEntryTest : public ShopListTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ShopEntryTest, OpensWithItsFramePanelAndRowsAndMarksTab5) {
  const EntryCase& c = GetParam();
  if (c.plusBoard) {
    // The board is looked up first and the plus button only below it, because the boards use the
    // same plus picture and a search of the whole scene could return another board's button.
    engine::Node* board =
        firstBelow(scene(), [&](engine::Node* n) { return shows(n, c.plusBoard); });
    ASSERT_NE(board, nullptr);
    engine::Node* plus = firstBelow(board, [](engine::Node* n) {
      auto* image = dynamic_cast<engine::ImageItem*>(n);
      return image && shows(image->getNormalImage(), "btn_plus.png");
    });
    ASSERT_NE(plus, nullptr);
    // A node's position is in its parent's coordinates, so the parent does the conversion to the
    // world point that is tapped.
    tap(plus->getParent()->toWorld(plus->getPosition()));
    stepFrames(1);
    shop_ = find<ShopListLayer>(ShopListLayer::kTag);
  } else {
    open();
  }
  ASSERT_NE(shop_, nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeShop);
  EXPECT_EQ(tabBar()->selectedTab(), 5);
  EXPECT_TRUE(shows(shop_->frame(), "bord_tab5.png"));
  ASSERT_NE(shop_->panel(), nullptr);
  EXPECT_EQ(shop_->panel()->screen(), MovieRewordScreen::Shop);
  EXPECT_TRUE(shows(shop_->panel()->icon(), "icon_tab5.png"));

  // The list runs from the screen's bottom edge up to the panel's buttons.
  const engine::Rect view = shop_->table()->getViewRectInWorld();
  // The layer's position is its vertical centre: the screen's bottom edge lies half a height below
  // it, and the panel's bottom() is an offset from it.
  const float centreY = shop_->getPositionY();
  EXPECT_FLOAT_EQ(view.origin.x, 4.0f);
  EXPECT_FLOAT_EQ(view.size.width, 320.0f);
  EXPECT_FLOAT_EQ(view.origin.y, centreY - shop_->getContentSize().height / 2);
  EXPECT_FLOAT_EQ(view.origin.y + view.size.height, centreY + shop_->panel()->bottom());
  EXPECT_EQ(shop_->table()->loadedCellCount(), kRows);

  ShopListCell* first = shop_->row(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getContentSize().height, 70.0f);
  EXPECT_TRUE(shows(first->background(), "bord_1.png"));
  EXPECT_TRUE(shows(first->picture(), "shop/shop_1.png"));
  EXPECT_EQ(first->picture()->getPosition(), engine::Point(5.0f, 5.0f));
  EXPECT_EQ(first->nameLabel()->getText(), "ジュエル100個");
  EXPECT_EQ(first->nameLabel()->getPosition(), engine::Point(70.0f, 50.0f));
  EXPECT_EQ(first->infoLabel()->getText(), "お試しパック");
  EXPECT_EQ(first->infoLabel()->getPosition(), engine::Point(70.0f, 4.0f));
  EXPECT_TRUE(shows(first->button()->getNormalSprite(), "btn_1.png"));
  EXPECT_EQ(first->button()->getPosition(), engine::Point(240.0f, 24.0f));
  EXPECT_EQ(first->priceLabel()->getText(), "120 円");
  // The streamed text is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// The first field becomes the test's name suffix, so it must be unique and free of spaces and
// punctuation.
const EntryCase kEntries[] = {
    {"Tab5", nullptr},
    {"GoldPlus", "bord_coin.png"},
    {"CrystalPlus", "bord_crystal.png"},
    {"JewelPlus", "bord_dia.png"},
};

INSTANTIATE_TEST_SUITE_P(Entries, ShopEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopListTest, PricesAreGroupedInThreesWithTheYenSign) {
  ASSERT_NE(open(), nullptr);
  const char* prices[kRows] = {"120 円", "600 円", "1,200 円", "2,500 円", "4,900 円", "9,800 円"};
  for (std::ptrdiff_t idx = 0; idx < kRows; ++idx) {
    // Each row is brought into reach before its price is read.
    ASSERT_NE(reachBuy(idx), nullptr) << "row " << idx;
    EXPECT_EQ(shop_->row(idx)->priceLabel()->getText(), prices[idx]) << "row " << idx;
  }
}

TEST_F(ShopListTest, SandboxPurchaseIsCreditedOnceEvenWhenTheStoreConfirmsItTwice) {
  ASSERT_NE(open(), nullptr);
  DesktopHost& host = DesktopHost::getInstance();
  // Counted before the tap, so that only the sound of this purchase is measured.
  const size_t buySounds = soundsPlayed("se_buy");
  tapBuy(2);  // product 3: 1200 jewels
  EXPECT_THAT(host.purchases(), testing::ElementsAre("3"));
  EXPECT_EQ(soundsPlayed("se_buy"), buySounds + 1);
  EXPECT_EQ(gem(), "0") << "nothing changes until the host answers";

  // The answer comes on a later step. The credit alone needs no more than the 0.2 s used further
  // down; the header label is checked here too.
  step(1.1);
  EXPECT_EQ(gem(), "1200");
  EXPECT_EQ(useCount(3), 1);
  EXPECT_EQ(label(MainSceneTag::kGemLabel), "1,200") << "the header follows";

  // The store reports the same order again: nothing more.
  ASSERT_EQ(host.confirmations().size(), 1u);
  engine::HostBridge::deliverPurchased(host.confirmations()[0]);
  step(0.2);
  EXPECT_EQ(gem(), "1200");
  EXPECT_EQ(useCount(3), 1);
  EXPECT_TRUE(logged("was credited before"));

  // Buying the same product again is another order, credited again.
  tapBuy(2);
  step(0.2);
  EXPECT_EQ(gem(), "2400");
  EXPECT_EQ(useCount(3), 2);
}

TEST_F(ShopListTest, VideoFromTheShopsPanelPaysOnceAndShowsItsCoolDown) {
  ZTNative::setMovieReword();
  ASSERT_TRUE(DesktopHost::getInstance().isMovieRewordRegistered());
  scene()->pauseBattle();
  ASSERT_NE(open(), nullptr);
  step(1.1);
  engine::Button* button = shop_->panel()->button(ztMovieRewordTypeGem);
  engine::Label* text = shop_->panel()->buttonLabel(ztMovieRewordTypeGem);
  ASSERT_TRUE(button->isEnabled());
  EXPECT_EQ(text->getText(), "40個 - 160個を即Get！");

  screen_test::tapNode(button);
  ASSERT_TRUE(DesktopHost::getInstance().isShowMovieReword());
  // Stops at the first change of the balance, and gives up after 300 frames so that a missing
  // reward fails instead of hanging.
  for (int frame = 0; frame < 60 * 5 && gem() == "0"; ++frame)
    stepFrames(1);
  const Bigint credited(gem());
  // The amount varies within the range the button announces, both ends included, so the exact sum
  // is kept for the final check.
  EXPECT_TRUE(credited >= Bigint(40) && credited <= Bigint(160)) << credited.toString();

  // The label can change some frames after the credit, so wait for the new text before reading it.
  for (int frame = 0; frame < 90 && text->getText() == "40個 - 160個を即Get！"; ++frame)
    stepFrames(1);
  EXPECT_FALSE(button->isEnabled());
  // The time left of the day-long cool-down, a second less at each refresh.
  Common& common = Common::getInstance();
  const std::string first = text->getText();
  EXPECT_TRUE(first == "24:00:00" || first == "23:59:59") << first;
  // 86400 is a day in seconds, and the getter gives the seconds since the reward: 0 reads
  // 24:00:00, 1 reads 23:59:59.
  EXPECT_EQ(first, common.convMSFormat2(static_cast<double>(86400 - common.getMovieRewordGem())));
  step(1.0);
  EXPECT_EQ(text->getText(),
            common.convMSFormat2(static_cast<double>(86400 - common.getMovieRewordGem())));
  EXPECT_NE(text->getText(), first);
  // The cool-down belongs to the jewel reward alone; the coin reward stays on offer.
  EXPECT_TRUE(shop_->panel()->button(ztMovieRewordTypeCoin)->isEnabled());
  EXPECT_EQ(gem(), credited.toString()) << "paid once";
}

TEST_F(ShopListTest, DraggingAndTheWheelReachTheLastRow) {
  ASSERT_NE(open(), nullptr);
  engine::TableView* table = shop_->table();
  EXPECT_FALSE(lastRowSeen());
  // The vertical offset is negative at the start of the list and rises to 0 at its end. The cap on
  // the drags keeps a stuck list from looping forever.
  for (int i = 0; i < 40 && table->offset().y < 0.0f; ++i)
    drag(dragPoint(table, 10.0f), 150.0f);
  EXPECT_FLOAT_EQ(table->offset().y, 0.0f) << "the end of the list";
  EXPECT_TRUE(lastRowSeen());

  // Far more than the list's length, so this also checks that the offset stops at its minimum.
  wheel(table, 1000.0f);
  EXPECT_FLOAT_EQ(table->offset().y, table->minContainerOffset().y) << "back at the start";
  EXPECT_FALSE(lastRowSeen());
  for (int i = 0; i < 100 && !lastRowSeen(); ++i)
    wheel(table, -1.0f);
  EXPECT_TRUE(lastRowSeen());
}

TEST_F(ShopListTest, ADamagedRowShowsEmptyWithOneLogLineAndTheOthersStillSell) {
  // A reference to the live product list, damaged before the shop opens so that the rows are built
  // from the bad entries: one price that is no number, one product without its id.
  engine::ValueVector& products = ShopData::getInstance().getShopDataList();
  products[1].asMap()["en"] = engine::Value("六百");
  products[3].asMap().erase("shop_id");
  ASSERT_NE(open(), nullptr);
  for (std::ptrdiff_t idx : {1, 3}) {
    // Waits for the background instead of the buy button, which is hidden in a damaged row.
    ASSERT_NE(wheelUntilReachable(shop_->table(), idx,
                                  [](engine::TableCell* cell) {
                                    return static_cast<ShopListCell*>(cell)->background();
                                  }),
              nullptr);
    ShopListCell* cell = shop_->row(idx);
    EXPECT_FALSE(cell->button()->isVisible());
    EXPECT_FALSE(cell->nameLabel()->isVisible());
  }
  EXPECT_EQ(countLogged("shop list: row 1"), 1u);
  EXPECT_EQ(countLogged("shop list: row 3"), 1u);
  // Scrolling away and back rebuilds the rows without logging again.
  wheel(shop_->table(), -1000.0f);
  wheel(shop_->table(), 1000.0f);
  EXPECT_EQ(countLogged("shop list: row 1"), 1u);

  tapBuy(0);
  step(0.2);
  EXPECT_EQ(gem(), "100");
  EXPECT_EQ(DesktopHost::getInstance().purchases().size(), 1u);
}

TEST_F(ShopListTest, ClosesWithEverythingItRuns) {
  ASSERT_NE(open(), nullptr);
  // Handles turn false once their node is gone, whereas the raw pointers would dangle after the
  // page closes.
  const engine::Node::Handle screen = shop_->handle();
  const engine::Node::Handle panel = shop_->panel()->handle();
  const engine::Node::Handle row = shop_->row(0)->handle();
  openByTab(1);
  step(2.0);
  EXPECT_FALSE(screen);
  EXPECT_FALSE(panel);
  EXPECT_FALSE(row);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// ---------------------------------------------------------------------------
// The host's answers, store by store: what an order already credited does.

class PurchaseOrderTest : public ShopTest {};

// Product 2 brings 550 jewels, so the two distinct orders make 1100 and the repeated order-1 adds
// nothing.
TEST_F(PurchaseOrderTest, AnOrderIsCreditedOnceAlsoAfterARestart) {
  start();
  engine::HostBridge::deliverPurchased("2#order-1");
  engine::HostBridge::deliverPurchased("2#order-1");
  engine::HostBridge::deliverPurchased("2#order-2");
  drain();
  EXPECT_EQ(gem(), "1100");
  EXPECT_EQ(useCount(2), 2);
  EXPECT_TRUE(isCreditedPurchaseOrder("2#order-1"));
  EXPECT_FALSE(isCreditedPurchaseOrder("2#order-3"));
  EXPECT_FALSE(isCreditedPurchaseOrder("2")) << "a bare number names no order";

  // The store reports the order again at the next start.
  restartOnSameFiles();
  start();
  engine::HostBridge::deliverPurchased("2#order-2");
  drain();
  EXPECT_EQ(gem(), "1100");
  EXPECT_EQ(useCount(2), 2);
}

TEST_F(PurchaseOrderTest, OnlyTheMostRecentOrdersAreRemembered) {
  start();
  // The bound is inclusive, which sends one order more than is remembered: with a limit of 50,
  // orders o0 to o50 would pay 5100 jewels and push out o0 alone.
  for (size_t i = 0; i <= kRememberedOrders; ++i)
    engine::HostBridge::deliverPurchased("1#o" + std::to_string(i));
  drain();
  EXPECT_EQ(gem(), std::to_string(100 * (kRememberedOrders + 1)));
  EXPECT_FALSE(isCreditedPurchaseOrder("1#o0"));
  EXPECT_TRUE(isCreditedPurchaseOrder("1#o1"));
  EXPECT_TRUE(isCreditedPurchaseOrder("1#o" + std::to_string(kRememberedOrders)));
  // An order text with a line break in it cannot break the ledger apart.
  engine::HostBridge::deliverPurchased("1#a\nb");
  engine::HostBridge::deliverPurchased("1#a\nb");
  drain();
  // Only one more payment of 100 than before, so the second delivery was recognised despite the
  // line break.
  EXPECT_EQ(gem(), std::to_string(100 * (kRememberedOrders + 2)));
}

}  // namespace
