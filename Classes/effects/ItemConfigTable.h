// The effect configurations shared by every effect store: the "item_config"
// table, one row per configuration number (which is also the effect type).
#pragma once

#include <string_view>

#include "engine/core/Value.h"
#include "frame/Csv.h"

namespace item_config {

// "item_config_no", "item_config_id", "item_info", "item_turn" and
// "item_turn_type" of the first row with that number text; empty when none.
engine::ValueMap info(std::string_view configNo);
// The cached rows (a view, valid until the table cache is reset).
const CsvTable& rows();

}  // namespace item_config
