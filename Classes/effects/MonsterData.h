// The companion store, "monster_master.plist": one list per attribute 1 ... 5
// ("monster_%d"); ids are unique within an attribute only.
//
// A companion is bought once (then "valid_flag" stays 1) and chosen per
// attribute ("selected_flag", at most one per attribute); only chosen owned
// companions act. Every owned companion counts turns of types 1 to 3; tick
// turns are ignored. Purchases pay without a balance check and count the
// companion mission once, on the first level.
#pragma once

#include <string>

#include "effects/EffectItemStore.h"

class MonsterData final : public EffectItemStore {
 public:
  static MonsterData& getInstance();

  // The live list of an attribute; empty for an attribute outside 1 ... 5.
  engine::ValueVector& getMonsterList(ZtMonsterAttributeType attribute) {
    return entries(attribute);
  }
  // Copies; empty when nothing matches.
  engine::ValueMap getMonster(int attribute, const std::string& id);
  engine::ValueMap getSelectedMonster(ZtMonsterAttributeType attribute);
  // Chooses the companion, or unchooses it when it was the chosen one; writes.
  void chageMonster(ZtMonsterAttributeType attribute, const std::string& id);
  engine::ValueMap getMonsterInfo(int attribute, const std::string& id, int level) const;
  int getMaxLevel(int attribute, const std::string& id) const;
  void levelupMonster(int attribute, const std::string& id);

 private:
  friend class engine::Singleton<MonsterData>;
  MonsterData();
};
