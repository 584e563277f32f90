/*
 * Supplies ListStore with the shop's layout and row rules. The constructor names the file, the
 * master table and the saved fields; buildList() makes fresh entries from the master, and
 * mergeRow() carries the purchase count over from an old entry.
 */
#include "shop/ShopData.h"

#include "engine/core/Value.h"
#include "frame/Common.h"

namespace {

// Serves both as the required columns and as the list of cells to copy. The save schema below
// spells the names out again, so a new column belongs in both places.
constexpr const char* kMasterColumns[] = {"shop_id", "shop_name", "shop_info", "get_currency_id3",
                                          "en"};

}  // namespace

ShopData& ShopData::getInstance() {
  return engine::Singleton<ShopData>::instance();
}

ShopData::ShopData()
    : ListStore({.storeName = "ShopData",
                 .fileName = "shop_master.plist",
                 .listKey = "shop",
                 .idKey = "shop_id",
                 .masterTables = {"shop_master"},
                 .requiredColumns = {std::begin(kMasterColumns), std::end(kMasterColumns)},
                 .schema = {.keys = {},
                            .lists = {{"shop",
                                       {{"shop_id", kSaveText},
                                        {"shop_name", kSaveText},
                                        {"shop_info", kSaveText},
                                        {"get_currency_id3", kSaveText},
                                        {"en", kSaveText},
                                        {kUseCount, kSaveInteger}}}}}}) {}

engine::ValueVector ShopData::buildList(const CsvTable& master) const {
  engine::ValueVector entries;
  entries.reserve(master.size());
  for (const CsvRow& row : master) {
    engine::ValueMap entry;
    for (const char* column : kMasterColumns)
      entry[column] = Csv::cell(row, column);
    entry[kUseCount] = 0;
    entries.emplace_back(std::move(entry));
  }
  return entries;
}

// Only the count comes from the old row; names, texts and prices stay as the new master has them.
void ShopData::mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const {
  newRow[kUseCount] = engine::valueAt(oldRow, kUseCount).asInt();
}

// The result points into the store's own list, so changes reach the entry directly, and it must
// not be kept across a rebuild of that list.
engine::ValueMap* ShopData::findProduct(int productId) {
  for (engine::Value& entry : getShopDataList()) {
    // A damaged entry of another kind is skipped, not rewritten as a map.
    if (entry.kind() != engine::Value::Type::Map) continue;
    engine::ValueMap& product = entry.asMap();
    // The id is stored as text and compared as a number, so "3" matches 3.
    if (engine::valueAt(product, "shop_id").asInt() == productId) return &product;
  }
  return nullptr;
}

std::string ShopData::getPriceText(const engine::ValueMap& entry) {
  return Common::getInstance().getNumComma(engine::valueAt(entry, "en").asString()) + " 円";
}
