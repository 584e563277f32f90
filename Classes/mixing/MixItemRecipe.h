// The mix itself: which mixed item a choice of pieces and a mixing method
// makes, and the change the mix brings to the stock.
//
// A recipe (`mix1`..`mix3` with `mix_method`) is met when the chosen method
// is its method and each recipe cell equals, as text, at least one chosen
// slot; an empty cell needs an empty slot. It is a containment test per cell:
// one chosen piece may satisfy several cells, and chosen pieces that no cell
// names are allowed. When several recipes are met, the last one in master
// order is made. A choice without any piece makes nothing.
//
// mix() changes the stock before anything is shown, in one write, so leaving
// the game during the result screen neither undoes nor repeats it: one piece
// is used per non-empty slot whether or not the mix succeeds, and the made
// item is added on success. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/Value.h"

// The four mixing methods, numbered as the player picks them.
enum ztMixItemMethod {
  ztMixItemMethod1 = 1,
  ztMixItemMethod2 = 2,
  ztMixItemMethod3 = 3,
  ztMixItemMethod4 = 4,
};

// The three chosen slots, in slot order; "" for an empty slot.
using MixSlots = std::array<std::string, 3>;

struct MixOutcome {
  bool success = false;
  std::string itemId;  // the made item's `item_id`; "" on failure
};

namespace MixItemRecipe {

// A copy of the mixed-item entry the choice makes; none when no recipe is
// met.
std::optional<engine::ValueMap> isAllItemMatch(int method, const MixSlots& slots);

// Runs the recipe test and changes the stock accordingly.
MixOutcome mix(int method, const MixSlots& slots);

}  // namespace MixItemRecipe
