/*
 * Applies purchases and the one-second countdown directly to the live entries, which the base
 * class finds and walks, while getItem hands out copies. Levels and prices are left to the base
 * class.
 */
#include "effects/ItemStore.h"

#include "effects/EffectKeys.h"
#include "effects/ItemConfigTable.h"
#include "engine/core/Log.h"

using namespace effect_keys;

engine::ValueMap ItemStore::getItem(const std::string& id) {
  engine::ValueMap* entry = findEntry(0, id);
  return entry ? *entry : engine::ValueMap();
}

engine::ValueMap ItemStore::getItemInfo(const std::string& id, int lv) const {
  return levelInfo(0, id, lv);
}

int ItemStore::getMaxLevel(const std::string& id) const {
  return maxLevel(0, id);
}

engine::ValueMap ItemStore::getItemConfigInfo(const std::string& configNo) const {
  return item_config::info(configNo);
}

void ItemStore::levelupItem(const std::string& id) {
  engine::ValueMap* entry = findEntry(0, id);
  if (!entry) {
    engine::logWarning(effectConfig().storeName + ": no entry \"" + id + "\" to level up");
    return;
  }
  levelupEntry(*entry);
}

void ItemStore::updateConsumptionItem() {
  forEachEntry([](engine::ValueMap& entry) {
    int duration = engine::valueAt(entry, kDuration).asInt();
    // Permanent entries (duration 0) and timed ones not running are left alone.
    if (duration <= 0 || engine::valueAt(entry, kValid).asInt() == 0) return;
    int remaining = engine::valueAt(entry, kRemaining).asInt();
    // Tested before subtracting: from 3 the calls leave 2, 1 and 0, and the fourth ends the
    // effect.
    if (remaining < 1) {
      // Expired: ready to be bought again for the full duration.
      entry[kValid] = 0;
      entry[kRemaining] = duration;
      entry[kUseCount] = 0;
    } else {
      entry[kRemaining] = remaining - 1;
    }
  });
  save();
}

int ItemStore::getConsumptionItemRemainingSec(ztConsumptionItemType type) const {
  int seconds = 0;
  bool found = false;
  forEachEntry([&](const engine::ValueMap& entry) {
    // The walk cannot be stopped early, so found makes later matches do nothing and the first
    // running entry wins.
    if (found || engine::valueAt(entry, effectConfig().idKey).asInt() != type ||
        engine::valueAt(entry, kValid).asInt() == 0)
      return;
    found = true;
    seconds = engine::valueAt(entry, kRemaining).asInt();
  });
  return seconds;
}
