// The jewel shop's products and how often each was bought: the store
// "shop_master.plist", one entry per row of "shop_master" under "shop".
//
// Each entry keeps the master's `shop_id`, `shop_name`, `shop_info`,
// `get_currency_id3` and `en` as text, and "item_use_count", the completed
// purchases of that product. A content update keeps each product's count by
// `shop_id`; reincarnation leaves the store alone. Main thread only.
#pragma once

#include <string>

#include "frame/ListStore.h"

class ShopData : public ListStore {
 public:
  // The entry's count of completed purchases.
  static constexpr const char* kUseCount = "item_use_count";

  static ShopData& getInstance();

  engine::ValueVector& getShopDataList() { return list(); }
  // The first entry whose `shop_id` reads as productId; null when none does.
  engine::ValueMap* findProduct(int productId);
  // The buy button's text: the price in yen in groups of three digits, "1,200 円".
  static std::string getPriceText(const engine::ValueMap& entry);

 private:
  friend class engine::Singleton<ShopData>;
  ShopData();

  engine::ValueVector buildList(const CsvTable& master) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
};
