// The keys of a business entry and of its level table, shared by the parts of
// QuestData.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace QuestKeys {

constexpr const char* kId = "quest_id";
constexpr const char* kLevel = "quest_lv";
constexpr const char* kLevelMax = "quest_lv_max";
constexpr const char* kSecond = "quest_second";
constexpr const char* kNowSecond = "quest_now_second";
constexpr const char* kAuto = "auto";
constexpr const char* kOnceEnd = "once_end";
constexpr const char* kAutoPriceCoin = "autoquest_currency_id1";
constexpr const char* kAutoPriceGem = "autoquest_currency_id3";
constexpr const char* kMasterTexts[] = {"quest_id", "quest_name", "autoquest_currency_id1",
                                        "autoquest_currency_id3"};
// Level table columns.
constexpr const char* kIncome = "get_currency_id1";
constexpr const char* kLevelPrice = "currency_id1";
constexpr const char* kLevelColumns[] = {"quest_lv", "get_currency_id1", "quest_second",
                                         "currency_id1"};

inline std::string levelTableName(const std::string& quest_id) {
  return "quest/quest_" + quest_id;
}

}  // namespace QuestKeys
