// The use bonuses: attack and gold bonuses that hold while a given item, shop
// entry or hero is in use, refreshed once a second into the game state's
// use-bonus keys.
#include "effects/CrossStoreLookup.h"
#include "effects/EffectKeys.h"
#include "effects/ItemConfigTable.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

using namespace effect_keys;

namespace {

// Every holder of the configuration writes the key; the last one decides.
void grantHolders(const std::string& key, int number) {
  AppData& app = AppData::getInstance();
  for (EffectItemStore* store : {static_cast<EffectItemStore*>(&ItemData::getInstance()),
                                 static_cast<EffectItemStore*>(&MagicData::getInstance())}) {
    cross_store::forEachHolder(*store, number, [&](engine::ValueMap& holder, double value) {
      if (intOf(holder, kValid) == 1)
        app.addUseAttackPower(key, value);
      else
        app.removeUseAttackPower(key);
    });
  }
  cross_store::forEachHolder(MonsterData::getInstance(), number,
                             [&](engine::ValueMap& holder, double value) {
                               if (intOf(holder, kValid) != 1) return;
                               if (intOf(holder, kSelected) == 1)
                                 app.addUseAttackPower(key, value);
                               else
                                 app.removeUseAttackPower(key);
                             });
}

// While the target entry acts its holders grant, otherwise the key is off.
void applyEntryTarget(EffectItemStore& store, std::string_view target, std::string_view idKey,
                      const std::string& key, int number) {
  engine::ValueMap* entry = cross_store::findById(store, cross_store::numberAfter(target, idKey));
  if (!entry) return;
  if (intOf(*entry, kValid) != 0)
    grantHolders(key, number);
  else
    AppData::getInstance().removeUseAttackPower(key);
}

// While the hero is in use, the first holder of each store writes the key.
void applyHeroTarget(std::string_view target, const std::string& key, int number) {
  AppData& app = AppData::getInstance();
  engine::ValueMap hero = CharaData::getInstance().getCurrentData(false);
  if (hero.empty() || intOf(hero, "chara_id") != cross_store::numberAfter(target, "chara_id")) {
    app.removeUseAttackPower(key);
    return;
  }
  for (EffectItemStore* store : {static_cast<EffectItemStore*>(&ItemData::getInstance()),
                                 static_cast<EffectItemStore*>(&MagicData::getInstance()),
                                 static_cast<EffectItemStore*>(&MonsterData::getInstance())}) {
    bool companion = store == &MonsterData::getInstance();
    bool done = false;
    cross_store::forEachHolder(*store, number, [&](engine::ValueMap& holder, double value) {
      if (done) return;
      done = true;
      if (!companion || intOf(holder, kSelected) == 1)
        app.addUseAttackPower(key, value);
      else
        app.removeUseAttackPower(key);
    });
  }
}

}  // namespace

void OtherEffectData::updateUseItem(const std::string& prefix) {
  for (const CsvRow& config : item_config::rows()) {
    const std::string& key = Csv::cell(config, kConfigId);
    if (prefix.empty() || !key.starts_with(prefix)) continue;
    std::string_view target = std::string_view(key).substr(prefix.size());
    int number = engine::parseLeadingInt(Csv::cell(config, kConfigNo));
    if (target.starts_with("item_id"))
      applyEntryTarget(ItemData::getInstance(), target, "item_id", key, number);
    else if (target.starts_with("magic_id"))
      applyEntryTarget(MagicData::getInstance(), target, "magic_id", key, number);
    else if (target.starts_with("chara_id"))
      applyHeroTarget(target, key, number);
  }
}
