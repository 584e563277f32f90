// The keys of the mix store's document and of its two master tables, shared
// by the parts of MixItemData and the mix itself.
#pragma once

namespace MixItemKeys {

// Root keys.
constexpr const char* kDrop = "drop";
constexpr const char* kMaterialList = "mixmaterial";
constexpr const char* kItemList = "mixitem";

// Master tables.
constexpr const char* kMaterialTable = "mix_materials";
constexpr const char* kItemTable = "mix_items";

// Keys of every entry.
constexpr const char* kId = "item_id";
constexpr const char* kName = "item_name";
constexpr const char* kText = "item_txt";
constexpr const char* kImage = "item_img";
constexpr const char* kCurrencyId = "item_buy_currency_id";
constexpr const char* kPrice = "item_buy_currency";
constexpr const char* kType = "mix_item_type";
constexpr const char* kCount = "item_count";
constexpr const char* kTotalCount = "total_item_count";
constexpr const char* kTotalBuyCount = "total_buy_count";
constexpr const char* kValid = "valid_flag";
constexpr const char* kSharedTexts[] = {kId, kName, kText, kImage, kCurrencyId, kPrice};
constexpr const char* kCounters[] = {kCount, kTotalCount, kTotalBuyCount, kValid};

// Material entries.
constexpr const char* kDropQuestId = "drop_quest_id";
constexpr const char* kDropSecond = "drop_second";
constexpr const char* kDropNowSecond = "drop_now_second";
constexpr const char* kQuestFlag = "quest_flag";

// Mixed-item entries (recipe columns, all texts).
constexpr const char* kRecipeCells[] = {"mix1", "mix2", "mix3"};
constexpr const char* kMethod = "mix_method";
constexpr const char* kHints = "mix_hints";

}  // namespace MixItemKeys
