// Lookups the cross-store effects share: the entries that hold a given
// configuration, and entries found by numeric id.
#pragma once

#include <functional>
#include <string_view>

#include "effects/EffectItemStore.h"

namespace cross_store {

// The first entry (of any list) whose id reads as the integer `id`, or null.
engine::ValueMap* findById(EffectItemStore& store, int id);
// Calls f(entry, value) for every entry of the store whose effect type is
// `configNo`, with the "item_value" of its current level row (0 without one).
void forEachHolder(EffectItemStore& store, int configNo,
                   const std::function<void(engine::ValueMap&, double)>& f);
// The leading integer of the text after `prefix` (0 when none).
int numberAfter(std::string_view text, std::string_view prefix);

}  // namespace cross_store
