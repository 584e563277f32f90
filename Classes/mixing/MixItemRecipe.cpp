/*
 * Finds the mixed item that a method and three slots make, and books the outcome in the store.
 * mix() leaves the search to isAllItemMatch() and passes the slots with the found id to a single
 * applyMix() call; on failure the id is empty, but the call is still made so that the pieces are
 * used up.
 */
#include "mixing/MixItemRecipe.h"

#include <algorithm>

#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"

using namespace MixItemKeys;

namespace {

bool meetsRecipe(const engine::ValueMap& item, int method, const MixSlots& slots) {
  if (engine::valueAt(item, kMethod).asInt() != method) return false;
  // With slots A, B, C a recipe A, A, B passes, while A, B and an empty cell fails, since no slot
  // is empty.
  return std::all_of(std::begin(kRecipeCells), std::end(kRecipeCells), [&](const char* cell) {
    std::string wanted = engine::valueAt(item, cell).asString();
    return std::find(slots.begin(), slots.end(), wanted) != slots.end();
  });
}

}  // namespace

namespace MixItemRecipe {

std::optional<engine::ValueMap> isAllItemMatch(int method, const MixSlots& slots) {
  bool anyPiece = std::any_of(slots.begin(), slots.end(),
                              [](const std::string& slot) { return !slot.empty(); });
  // Only the four methods can be picked; a recipe with an empty or odd
  // method cell must not be made by a method that does not exist.
  if (!anyPiece || method < ztMixItemMethod1 || method > ztMixItemMethod4) return std::nullopt;
  const engine::ValueVector& items = MixItemData::getInstance().getMixItemList(ztMixItemTypeItem);
  // Searching from the back makes the first hit the last matching recipe in list order.
  auto last = std::find_if(items.rbegin(), items.rend(), [&](const engine::Value& value) {
    return meetsRecipe(value.asMap(), method, slots);
  });
  if (last == items.rend()) return std::nullopt;
  return last->asMap();
}

MixOutcome mix(int method, const MixSlots& slots) {
  MixOutcome outcome;
  if (std::optional<engine::ValueMap> made = isAllItemMatch(method, slots)) {
    outcome.success = true;
    outcome.itemId = engine::valueAt(*made, kId).asString();
  }
  MixItemData::getInstance().applyMix(slots, outcome.itemId);
  return outcome;
}

}  // namespace MixItemRecipe
