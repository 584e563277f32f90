/*
 * Reads the shared effect configurations by scanning the cached table from the top on each call;
 * nothing is kept here.
 */
#include "effects/ItemConfigTable.h"

namespace item_config {

const CsvTable& rows() {
  return Csv::rows("item_config");
}

engine::ValueMap info(std::string_view configNo) {
  static constexpr const char* kColumns[] = {"item_config_no", "item_config_id", "item_info",
                                             "item_turn", "item_turn_type"};
  for (const CsvRow& row : rows()) {
    // Compared as text, so "01" does not find the row "1".
    if (Csv::cell(row, "item_config_no") != configNo) continue;
    engine::ValueMap map;
    for (const char* column : kColumns)
      map[column] = Csv::cell(row, column);
    return map;
  }
  return {};
}

}  // namespace item_config
