/*
 * Resolves a target text to an entry in the item or magic store, and visits the entries of a store
 * that carry one configuration together with their current level value.
 */
#include "effects/CrossStoreLookup.h"

#include "effects/EffectKeys.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"

using namespace effect_keys;

namespace cross_store {

std::array<ItemStore*, 2> itemStores() {
  return {&ItemData::getInstance(), &MagicData::getInstance()};
}

Target findTarget(std::string_view text) {
  for (ItemStore* store : itemStores()) {
    const std::string& idKey = store->effectConfig().idKey;
    if (!text.starts_with(idKey)) continue;
    // "item_id 12" gives 12, as the integer is parsed from what follows the key.
    int id = numberAfter(text, idKey);
    engine::ValueMap* found = nullptr;
    store->forEachEntry([&](engine::ValueMap& entry) {
      // The first entry with the id wins; the visit still runs to the end of the list.
      if (!found && engine::valueAt(entry, idKey).asInt() == id) found = &entry;
    });
    // Once the prefix has matched, a missing id ends the search.
    return found ? Target{store, found} : Target{};
  }
  return {};
}

void forEachHolder(EffectItemStore& store, int configNo,
                   const std::function<void(engine::ValueMap&, double)>& f) {
  store.forEachEntry([&](engine::ValueMap& entry) {
    if (engine::valueAt(entry, kConfigNo).asInt() != configNo) return;
    f(entry, rowDouble(store.currentLevelRow(entry), kValue));
  });
}

int numberAfter(std::string_view text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return engine::parseLeadingInt(text);
}

}  // namespace cross_store
