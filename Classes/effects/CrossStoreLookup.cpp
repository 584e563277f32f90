#include "effects/CrossStoreLookup.h"

#include "effects/EffectKeys.h"

using namespace effect_keys;

namespace cross_store {

engine::ValueMap* findById(EffectItemStore& store, int id) {
  engine::ValueMap* found = nullptr;
  store.forEachEntry([&](engine::ValueMap& entry) {
    if (!found && intOf(entry, store.effectConfig().idKey) == id) found = &entry;
  });
  return found;
}

void forEachHolder(EffectItemStore& store, int configNo,
                   const std::function<void(engine::ValueMap&, double)>& f) {
  store.forEachEntry([&](engine::ValueMap& entry) {
    if (intOf(entry, kConfigNo) != configNo) return;
    f(entry, rowDouble(store.currentLevelRow(entry), kValue));
  });
}

int numberAfter(std::string_view text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return engine::parseLeadingInt(text);
}

}  // namespace cross_store
