/*
 * Puts an attribute in front of the shared store operations, since an id alone does not identify a
 * companion. Lookups return copies, while selection and level-up change the stored entry.
 */
#include "effects/MonsterData.h"

#include "effects/EffectKeys.h"
#include "engine/core/Log.h"

using namespace effect_keys;

MonsterData& MonsterData::getInstance() {
  return engine::Singleton<MonsterData>::instance();
}

MonsterData::MonsterData() : EffectItemStore(monsterStoreConfig()) {}

engine::ValueMap MonsterData::getMonster(int attribute, const std::string& id) {
  engine::ValueMap* entry = findEntry(attribute, id);
  return entry ? *entry : engine::ValueMap();
}

engine::ValueMap MonsterData::getSelectedMonster(ZtMonsterAttributeType attribute) {
  for (const engine::Value& value : entries(attribute)) {
    // The first chosen entry ends the search, which relies on at most one being chosen per
    // attribute.
    if (engine::valueAt(value.asMap(), kSelected).asInt() == 1) return value.asMap();
  }
  return {};
}

void MonsterData::chageMonster(ZtMonsterAttributeType attribute, const std::string& id) {
  toggleSelection(attribute, id);
}

engine::ValueMap MonsterData::getMonsterInfo(int attribute, const std::string& id,
                                             int level) const {
  return levelInfo(attribute, id, level);
}

int MonsterData::getMaxLevel(int attribute, const std::string& id) const {
  return maxLevel(attribute, id);
}

void MonsterData::levelupMonster(int attribute, const std::string& id) {
  // This points into the store itself; levelling a copy from getMonster would be lost.
  engine::ValueMap* entry = findEntry(attribute, id);
  if (!entry) {
    engine::logWarning("MonsterData: no companion " + std::to_string(attribute) + "_" + id +
                       " to level up");
    return;
  }
  levelupEntry(*entry);
}
