// Keys of the effect entries and of their level tables, and small readers
// shared by the family's implementation files.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "frame/Csv.h"

namespace effect_keys {

// Entry fields.
inline constexpr const char* kConfigNo = "item_config_no";
inline constexpr const char* kRandomFlag = "random_flag";
inline constexpr const char* kRandomList = "random_item_config_no";
inline constexpr const char* kConfigId = "item_config_id";
inline constexpr const char* kInfo = "item_info";
inline constexpr const char* kTurn = "item_turn";
inline constexpr const char* kTurnType = "item_turn_type";
inline constexpr const char* kLevel = "item_lv";
inline constexpr const char* kMaxFlag = "item_lv_max_flag";
inline constexpr const char* kNextCurrencyId = "next_item_get_currency_id";
inline constexpr const char* kNextCurrency = "next_item_get_currency";
inline constexpr const char* kNextText = "next_item_txt1";
inline constexpr const char* kDuration = "item_duration";
inline constexpr const char* kRemaining = "remaining_sec";
inline constexpr const char* kUseCount = "item_use_count";
inline constexpr const char* kValid = "valid_flag";
inline constexpr const char* kOther = "other_item_value";
inline constexpr const char* kKeep = "riset_other_item_value";
inline constexpr const char* kSelected = "selected_flag";

// Level-table columns (besides "item_lv" and "item_turn" above).
inline constexpr const char* kCurrencyId = "item_get_currency_id";
inline constexpr const char* kCurrency = "item_get_currency";
inline constexpr const char* kValue = "item_value";
inline constexpr const char* kProbability = "item_probability";
inline constexpr const char* kStageStart = "item_stage_start";
inline constexpr const char* kStageEnd = "item_stage_end";
inline constexpr const char* kTxt1 = "item_txt1";
inline constexpr const char* kTxt2 = "item_txt2";

// A level row's cells; a missing row reads as 0 and empty text.
inline int rowInt(const CsvRow* row, std::string_view key) {
  return row ? engine::parseLeadingInt(Csv::cell(*row, key)) : 0;
}
inline double rowDouble(const CsvRow* row, std::string_view key) {
  return row ? engine::parseLeadingDouble(Csv::cell(*row, key)) : 0.0;
}

// The level row as an entry-style map of texts; empty for a missing row.
engine::ValueMap rowToMap(const CsvRow* row);

// One number of a "+"-joined configuration list, drawn uniformly.
std::string drawConfiguration(std::string_view list);
// Sets the entry's effect to configuration `number` and copies that
// configuration's "item_config" fields (empty texts when it has no row, so
// the entry acts for its type but counts no event).
void applyConfiguration(engine::ValueMap& entry, const std::string& number);

}  // namespace effect_keys
