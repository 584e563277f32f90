// Lookups the cross-store effects share: the entries that hold a given
// configuration, and the entry an "item_id" N or "magic_id" N target names.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "effects/ItemStore.h"

namespace cross_store {

// The item store and the reincarnation shop, which hold and receive the
// cross-store effects under the same rules.
std::array<ItemStore*, 2> itemStores();

// The entry a target text names and the store holding it: "item_id" N is
// item N, "magic_id" N shop entry N (N read as an integer). Both null when the
// text names neither store or no entry has that id.
struct Target {
  ItemStore* store = nullptr;
  engine::ValueMap* entry = nullptr;
};
Target findTarget(std::string_view text);

// Calls f(entry, value) for every entry of the store whose effect type is
// `configNo`, with the "item_value" of its current level row (0 without one).
void forEachHolder(EffectItemStore& store, int configNo,
                   const std::function<void(engine::ValueMap&, double)>& f);
// The leading integer of the text after `prefix` (0 when none).
int numberAfter(std::string_view text, std::string_view prefix);

}  // namespace cross_store
