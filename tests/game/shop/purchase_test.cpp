#include <limits>

#include "engine/core/HostBridge.h"
#include "game/shop/ShopFixture.h"

namespace {

using engine::HostBridge;
using PurchaseTest = ShopTest;

TEST_F(PurchaseTest, SameProductTwiceCreditsTwiceAndCountsTwo) {
  start();
  HostBridge::deliverPurchased("2");
  HostBridge::deliverPurchased("2");
  EXPECT_EQ(gem(), "0");  // nothing happens before the main thread drains
  drain();
  EXPECT_EQ(gem(), "1100");
  EXPECT_EQ(useCount(2), 2);
  EXPECT_EQ(useCount(1), 0);

  // Both the balance and the count are on disk.
  restartOnSameFiles();
  start();
  EXPECT_EQ(gem(), "1100");
  EXPECT_EQ(useCount(2), 2);
}

// A store may confirm a purchase left over from the last session as soon as
// the game starts, before its stores have read their saves.
TEST_F(PurchaseTest, PurchaseBeforeTheStoresLoadWaitsForThem) {
  installHostCallbacks();
  HostBridge::deliverPurchased("1");
  drain();
  drain();
  start();
  EXPECT_EQ(gem(), "0");
  drain();
  EXPECT_EQ(gem(), "100");
  EXPECT_EQ(useCount(1), 1);
}

// A count that a damaged save holds at the top of its range must not wrap.
TEST_F(PurchaseTest, CountAtTheTopOfItsRangeStaysThere) {
  start();
  (*shop().findProduct(1))["item_use_count"] = std::numeric_limits<int>::max();
  shop().save();
  restartOnSameFiles();
  start();
  HostBridge::deliverPurchased("1");
  drain();
  EXPECT_EQ(gem(), "100");
  EXPECT_EQ(useCount(1), std::numeric_limits<int>::max());
}

TEST_F(PurchaseTest, HostTextIsReadByItsLeadingDigits) {
  start();
  HostBridge::deliverPurchased("3abc");
  drain();
  EXPECT_EQ(gem(), "1200");
  EXPECT_EQ(useCount(3), 1);
}

// A product the shop does not have, however the host spells it, credits
// nothing and leaves both save files exactly as they were. The shop holds an
// entry whose id cannot be read (it reads as 0) and one granting a negative
// number of jewels: neither may be credited.
TEST_F(PurchaseTest, UnknownOrUnusableProductCreditsNothingAndWritesNothing) {
  writeShop({"1,ジュエル100個,お試し,100,120", ",壊れた行,,999,100", "9,負,,-50,100"});
  start();
  const std::string userBytes = readFile(userSave());
  const std::string shopBytes = readFile(shopSave());
  for (const char* text : {"", "x", "abc3", "0", "-1", "7", "99999999999", "9"}) {
    SCOPED_TRACE(text);
    HostBridge::deliverPurchased(text);
    drain();
    EXPECT_EQ(gem(), "0");
    EXPECT_EQ(readFile(userSave()), userBytes);
    EXPECT_EQ(readFile(shopSave()), shopBytes);
  }
  EXPECT_EQ(useCount(9), 0);
  EXPECT_TRUE(logContains("no such product"));
}

}  // namespace
