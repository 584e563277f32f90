// Effects that cross from one entry or store to another, driven by special
// "item_config_id" forms of the "item_config" table:
//   "item_id" N, "magic_id" N        booster of that item / shop entry
//   "chara_atk_levelup_" key N       attack bonus each time entry N of the
//                                    store with that id key reaches a
//                                    multiple of the holder's "item_turn"
//   "chara_atk_use_" target,
//   "chara_getcurrencyid1_use_" target
//                                    attack / gold bonus while the target
//                                    ("item_id" N, "magic_id" N, "chara_id" N)
//                                    is in use
//   "riset_with_" ("item_id"|"magic_id") N
//                                    a level row kept on entry N for one
//                                    reincarnation cycle
// The entry holding such a configuration supplies the value from its current
// level row. Targets that match no entry change nothing. Main thread only.
#pragma once

#include <string>

#include "engine/core/SingletonRegistry.h"

class OtherEffectData {
 public:
  static OtherEffectData& getInstance();

  OtherEffectData(const OtherEffectData&) = delete;
  OtherEffectData& operator=(const OtherEffectData&) = delete;

  // Registers the nine battle and gacha effect animations with the sprite
  // animation player; a missing file is logged and skipped.
  void initialize();
  // Booster: sets "other_item_value" of the entry the configuration names.
  void updateData(const std::string& configId, double value, int level);
  // Level-reached attack bonuses for `level` just reached by entry `id` of the
  // store whose id key name is `keyName`.
  void updateCharaAtkLevelup(const std::string& keyName, const std::string& id, int level);
  // Refreshes the use-bonus keys of one prefix in the game state store.
  void updateUseItem(const std::string& prefix);
  // Writes the reincarnation-cycle keep values (special reincarnation).
  void updateStrengthReincarnation();

 private:
  friend class engine::Singleton<OtherEffectData>;
  OtherEffectData() = default;
};
