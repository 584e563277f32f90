// The use bonuses: attack and gold bonuses that hold while a given item, shop
// entry or hero is in use, refreshed once a second into the game state's
// use-bonus keys.
#include "effects/CrossStoreLookup.h"
#include "effects/EffectKeys.h"
#include "effects/ItemConfigTable.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

using namespace effect_keys;

namespace {

// Every holder of the configuration writes the key; the last one decides.
void grantHolders(const std::string& key, int number) {
  AppData& app = AppData::getInstance();
  for (ItemStore* store : cross_store::itemStores()) {
    cross_store::forEachHolder(*store, number, [&](engine::ValueMap& holder, double value) {
      if (engine::valueAt(holder, kValid).asInt() == 1)
        app.addUseAttackPower(key, value);
      else
        app.removeUseAttackPower(key);
    });
  }
  cross_store::forEachHolder(MonsterData::getInstance(), number,
                             [&](engine::ValueMap& holder, double value) {
                               if (engine::valueAt(holder, kValid).asInt() != 1) return;
                               if (engine::valueAt(holder, kSelected).asInt() == 1)
                                 app.addUseAttackPower(key, value);
                               else
                                 app.removeUseAttackPower(key);
                             });
}

// While the target entry acts its holders grant, otherwise the key is off.
void applyEntryTarget(const engine::ValueMap& entry, const std::string& key, int number) {
  if (engine::valueAt(entry, kValid).asInt() != 0)
    grantHolders(key, number);
  else
    AppData::getInstance().removeUseAttackPower(key);
}

// While the hero is in use, the first holder of each store writes the key.
void applyHeroTarget(std::string_view target, const std::string& key, int number) {
  AppData& app = AppData::getInstance();
  engine::ValueMap hero = CharaData::getInstance().getCurrentData(false);
  if (hero.empty() ||
      engine::valueAt(hero, "chara_id").asInt() != cross_store::numberAfter(target, "chara_id")) {
    app.removeUseAttackPower(key);
    return;
  }
  // The first holder decides for its store; a companion grants only while chosen.
  auto firstHolderWrites = [&](EffectItemStore& store, bool needsChoice) {
    bool done = false;
    cross_store::forEachHolder(store, number, [&](engine::ValueMap& holder, double value) {
      if (done) return;
      done = true;
      if (!needsChoice || engine::valueAt(holder, kSelected).asInt() == 1)
        app.addUseAttackPower(key, value);
      else
        app.removeUseAttackPower(key);
    });
  };
  for (ItemStore* store : cross_store::itemStores())
    firstHolderWrites(*store, false);
  firstHolderWrites(MonsterData::getInstance(), true);
}

}  // namespace

void OtherEffectData::updateUseItem(const std::string& prefix) {
  for (const CsvRow& config : item_config::rows()) {
    const std::string& key = Csv::cell(config, kConfigId);
    if (prefix.empty() || !key.starts_with(prefix)) continue;
    std::string_view target = std::string_view(key).substr(prefix.size());
    int number = engine::parseLeadingInt(Csv::cell(config, kConfigNo));
    if (target.starts_with("chara_id"))
      applyHeroTarget(target, key, number);
    else if (const engine::ValueMap* entry = cross_store::findTarget(target).entry)
      applyEntryTarget(*entry, key, number);
  }
}
