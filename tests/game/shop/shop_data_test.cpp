/*
 * Runs the shop store against small product tables and checks its list and purchase counts after a
 * first start, a content update and a reset. Purchases go straight to the game state's handler
 * here, with no host callback and no queue to drain. Restarts on the same files tell what was
 * saved from what was only in memory.
 */
#include "shop/ShopData.h"

#include <filesystem>

#include "game/shop/ShopFixture.h"

namespace {

using ShopDataTest = ShopTest;

TEST_F(ShopDataTest, FreshStoreHoldsEveryProductInMasterOrderWithNoPurchases) {
  start();
  const engine::ValueVector& list = shop().getShopDataList();
  ASSERT_EQ(list.size(), 3u);
  const engine::ValueMap& second = list[1].asMap();
  EXPECT_EQ(second.at("shop_id"), engine::Value("2"));
  EXPECT_EQ(second.at("shop_name"), engine::Value("ジュエル550個"));
  EXPECT_EQ(second.at("shop_info"), engine::Value("おまけ"));
  EXPECT_EQ(second.at("get_currency_id3"), engine::Value("550"));
  EXPECT_EQ(second.at("en"), engine::Value("600"));
  EXPECT_EQ(second.at("item_use_count"), engine::Value(0));
  EXPECT_TRUE(std::filesystem::exists(shopSave()));
}

TEST_F(ShopDataTest, ContentUpdateAddsAndRemovesProductsAndKeepsCounts) {
  start();
  app().onPurchased(1);
  app().onPurchased(2);
  app().onPurchased(2);

  // Product 1 leaves the shop, product 2 is written "02" now, 4 is new.
  restartOnSameFiles();
  writeShop({"02,ジュエル600個,増量,600,600", "3,ジュエル1200個,おまけ,1200,12000",
             "4,ジュエル5000個,大量,5000,4900"});
  start();
  // The merge matches ids by number, so "02" inherits the count of 2 kept for "2", while its name
  // comes from the new table.
  shop().update();

  // No update() follows this restart, so the checks below read the merged list from the save.
  restartOnSameFiles();
  start();
  const engine::ValueVector& list = shop().getShopDataList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(useCount(1), -1);
  EXPECT_EQ(useCount(2), 2);
  EXPECT_EQ(list[0].asMap().at("shop_name"), engine::Value("ジュエル600個"));
  EXPECT_EQ(useCount(3), 0);
  EXPECT_EQ(useCount(4), 0);
}

TEST_F(ShopDataTest, ReInitializeStartsTheCountsOver) {
  start();
  app().onPurchased(3);
  shop().reInitialize();
  EXPECT_EQ(useCount(3), 0);
  EXPECT_EQ(shop().entryCount(), 3u);
}

TEST_F(ShopDataTest, PriceTextGroupsTheYenInThrees) {
  struct Case {
    const char* en;
    const char* text;
  };
  for (const Case& c : {Case{"120", "120 円"}, Case{"1200", "1,200 円"}, Case{"12000", "12,000 円"},
                        Case{"1234567", "1,234,567 円"}}) {
    // Groups count from the right: 1234567 splits into 1, 234 and 567.
    EXPECT_EQ(ShopData::getPriceText({{"en", engine::Value(c.en)}}), c.text);
  }
}

}  // namespace
