// The keys of the mix store's document and of its two master tables, shared
// by the parts of MixItemData and the mix itself.
#pragma once

#include <string>
#include <vector>

#include "frame/SaveSchema.h"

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

// The columns each table must have; one that lacks any is refused like a
// missing table.
inline const std::vector<std::string> kMaterialColumns = {
    kId, kName, kText, kImage, kCurrencyId, kPrice, kDropQuestId, kDropSecond};
inline const std::vector<std::string> kItemColumns = {
    kId, kName, kText, kImage, kCurrencyId, kPrice, "mix1", "mix2", "mix3", kMethod, kHints};

// The keys and kinds of the document. The drop frames are read as texts
// whatever their kind (a null frame reads back as an empty dict), and made
// ten long, so only a frame list that is no list is damage.
inline SaveSchema schema() {
  std::vector<SaveKey> shared = {{kId, kSaveText},
                                 {kName, kSaveText},
                                 {kText, kSaveText},
                                 {kImage, kSaveText},
                                 {kCurrencyId, kSaveText},
                                 {kPrice, kSaveText},
                                 {kType, kSaveInteger},
                                 {kCount, kSaveInteger},
                                 {kTotalCount, kSaveInteger},
                                 {kTotalBuyCount, kSaveInteger},
                                 {kValid, kSaveInteger}};
  std::vector<SaveKey> material = shared;
  material.insert(material.end(), {{kDropQuestId, kSaveText},
                                   {kDropSecond, kSaveInteger},
                                   {kDropNowSecond, kSaveInteger},
                                   {kQuestFlag, kSaveInteger}});
  std::vector<SaveKey> item = shared;
  item.insert(item.end(), {{"mix1", kSaveText},
                           {"mix2", kSaveText},
                           {"mix3", kSaveText},
                           {kMethod, kSaveText},
                           {kHints, kSaveText}});
  return {.keys = {},
          .lists = {{kDrop, {}, kSaveText | kSaveInteger | kSaveMap},
                    {kMaterialList, std::move(material)},
                    {kItemList, std::move(item)}}};
}

}  // namespace MixItemKeys
