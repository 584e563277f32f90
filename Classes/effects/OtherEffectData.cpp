/*
 * Carries values from the entries that hold a special configuration to other entries or to the
 * player's attack power. The configuration id names the target and the configuration number leads
 * to the holders, whose current level row gives the value. Changes go straight into live entries
 * or AppData, so each path saves what it changed before it returns.
 */
#include "effects/OtherEffectData.h"

#include "effects/CrossStoreLookup.h"
#include "effects/EffectKeys.h"
#include "effects/ItemConfigTable.h"
#include "effects/MonsterData.h"
#include "engine/anim/AnimationLibrary.h"
#include "state/AppData.h"

using namespace effect_keys;

OtherEffectData& OtherEffectData::getInstance() {
  return engine::Singleton<OtherEffectData>::instance();
}

void OtherEffectData::initialize() {
  static constexpr const char* kNames[] = {"boss_alert",     "effect31",      "burst",
                                           "effect6",        "effect14",      "effect7",
                                           "ss_gacha_start", "ss_gacha_ball", "ss_gacha_fin"};
  auto& resources = engine::anim::AnimationLibrary::getInstance();
  for (const char* name : kNames) {
    std::string path = std::string("ss_effect/") + name + "/" + name + ".ssbp";
    resources.add(name, path);  // a missing file is logged by the player
  }
}

// The value replaces the former booster rather than adding to it, so repeating a call does no
// harm; an unknown target leaves before anything is written.
void OtherEffectData::updateData(const std::string& configId, double value, int /*level*/) {
  cross_store::Target target = cross_store::findTarget(configId);
  if (!target.entry) return;
  (*target.entry)[kOther] = value;
  // The booster is part of the player's progress: written with its store now.
  target.store->save();
}

void OtherEffectData::updateCharaAtkLevelup(const std::string& keyName, const std::string& id,
                                            int level) {
  // The key name and id are joined without a separator: "quest_id" and "12" look for
  // "chara_atk_levelup_quest_id12".
  const std::string key = "chara_atk_levelup_" + keyName + id;
  AppData& app = AppData::getInstance();
  bool granted = false;
  auto grantAtMultiple = [&](EffectItemStore& store, engine::ValueMap& holder) {
    const CsvRow* row = store.currentLevelRow(holder);
    // With a step of 10, level 20 grants the bonus and level 25 does not. The level tested is the
    // one just reached by the triggering entry, while step and value come from the holder's own
    // level.
    int step = rowInt(row, kTurn);
    // A holder without a positive step has no multiples and grants nothing.
    if (step <= 0 || level % step != 0) return;
    double value = rowDouble(row, kValue);
    if (keyName == "quest_id")
      app.addPlusAttackPower(value);
    else
      app.addPlusAttackPowerStatic(value);
    granted = true;
  };
  for (const CsvRow& config : item_config::rows()) {
    if (Csv::cell(config, kConfigId) != key) continue;
    int number = engine::parseLeadingInt(Csv::cell(config, kConfigNo));
    for (ItemStore* store : cross_store::itemStores()) {
      store->forEachEntry([&](engine::ValueMap& holder) {
        if (engine::valueAt(holder, kConfigNo).asInt() == number &&
            engine::valueAt(holder, kLevel).asInt() != 0 &&
            engine::valueAt(holder, kValid).asInt() == 1)
          grantAtMultiple(*store, holder);
      });
    }
    MonsterData& monsters = MonsterData::getInstance();
    // An owned companion grants its bonus whether or not it is chosen; the item stores above also
    // require the valid flag.
    monsters.forEachEntry([&](engine::ValueMap& holder) {
      if (engine::valueAt(holder, kConfigNo).asInt() == number &&
          engine::valueAt(holder, kLevel).asInt() != 0)
        grantAtMultiple(monsters, holder);
    });
  }
  // The bonus is earned for good: written at once rather than with the next
  // battle, so that a level bought just before the game ends keeps it.
  if (granted) app.save();
}

void OtherEffectData::updateStrengthReincarnation() {
  MonsterData& monsters = MonsterData::getInstance();
  for (const CsvRow& config : item_config::rows()) {
    const std::string& configId = Csv::cell(config, kConfigId);
    if (!configId.starts_with("riset_with_")) continue;
    // A view into the row's own string: "riset_with_item_id3" leaves "item_id3" for the target
    // lookup.
    std::string_view rest =
        std::string_view(configId).substr(std::string_view("riset_with_").size());
    engine::ValueMap* target = cross_store::findTarget(rest).entry;
    // A target that is not active now gets no kept row.
    if (!target || engine::valueAt(*target, kValid).asInt() != 1) continue;
    int number = engine::parseLeadingInt(Csv::cell(config, kConfigNo));
    // Each call replaces the whole kept row, so with several active holders the last one visited
    // wins, and companions, visited after the item stores, take precedence.
    auto keep = [&](EffectItemStore& store, engine::ValueMap& holder) {
      engine::ValueMap kept = rowToMap(store.currentLevelRow(holder));
      kept[kConfigNo] = number;
      (*target)[kKeep] = std::move(kept);
    };
    for (ItemStore* store : cross_store::itemStores()) {
      cross_store::forEachHolder(*store, number, [&](engine::ValueMap& holder, double) {
        if (engine::valueAt(holder, kValid).asInt() == 1) keep(*store, holder);
      });
    }
    cross_store::forEachHolder(monsters, number, [&](engine::ValueMap& holder, double) {
      if (engine::valueAt(holder, kValid).asInt() == 1 &&
          engine::valueAt(holder, kSelected).asInt() == 1)
        keep(monsters, holder);
    });
  }
  // Saved once after all targets are done, since a target may lie in a different store from its
  // holder.
  for (ItemStore* store : cross_store::itemStores())
    store->save();
  monsters.save();
}
