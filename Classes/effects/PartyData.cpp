/*
 * Derives each formation's active state from the companions chosen in MonsterData and announces
 * the changes. checkAndUpdateParty overwrites both flags from that check, so a state set through
 * chageParty lasts only until the next check unless the companions agree with it.
 */
#include "effects/PartyData.h"

#include <cstdio>

#include "effects/EffectKeys.h"
#include "effects/MonsterData.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"

using namespace effect_keys;

namespace {

// Whether the five companions a formation names are owned and chosen.
bool isComplete(const engine::ValueMap& party) {
  MonsterData& monsters = MonsterData::getInstance();
  for (int attribute = 1; attribute <= 5; ++attribute) {
    char key[16];
    // The key for attribute 3 is "summons3_id", 11 characters, which fits the buffer with its
    // terminator.
    std::snprintf(key, sizeof key, "summons%d_id", attribute);
    const engine::ValueMap* monster =
        monsters.findEntry(attribute, engine::valueAt(party, key).asString());
    // One companion missing, not chosen or not owned is enough to make the formation incomplete.
    if (!monster || engine::valueAt(*monster, kSelected).asInt() != 1 ||
        engine::valueAt(*monster, kValid).asInt() != 1)
      return false;
  }
  return true;
}

// The format must hold exactly one %s, for the name. Text beyond 255 bytes is cut off, not written
// past the buffer.
std::string announcement(const char* format, const engine::ValueMap& party) {
  char text[256];
  std::snprintf(text, sizeof text, format, engine::valueAt(party, "item_name").asString().c_str());
  return text;
}

}  // namespace

PartyData& PartyData::getInstance() {
  return engine::Singleton<PartyData>::instance();
}

PartyData::PartyData() : EffectItemStore(partyStoreConfig()) {}

engine::ValueMap PartyData::getParty(const std::string& id) {
  engine::ValueMap* entry = findEntry(0, id);
  return entry ? *entry : engine::ValueMap();
}

engine::ValueMap PartyData::getSelectedParty() {
  return firstSelected();
}

void PartyData::chageParty(const std::string& id) {
  toggleSelection(0, id);
}

void PartyData::checkAndUpdateParty() {
  std::vector<std::string> messages;
  for (engine::Value& value : getPartyList()) {
    engine::ValueMap& party = value.asMap();
    // The old flags are still needed below to tell a formation that has just broken from one that
    // was inactive already, so they are overwritten only after the message is chosen.
    bool complete = isComplete(party);
    if (complete)
      messages.push_back(announcement("陣形効果、%sが発動", party));
    else if (engine::valueAt(party, kSelected).asInt() == 1 &&
             engine::valueAt(party, kValid).asInt() == 1)
      messages.push_back(announcement("陣形効果、%sが消滅", party));
    party[kSelected] = complete ? 1 : 0;
    party[kValid] = complete ? 1 : 0;
  }
  save();
  // Messages go out after every flag is settled and saved, so a listener that reads the store
  // finds the final state and cannot disturb the loop above.
  for (const std::string& message : messages) {
    engine::Value payload(message);
    engine::EventDispatcher::getInstance().send("ZT_EVENT_CHARA_SCENE_HEADER", &payload);
  }
}

engine::ValueMap PartyData::getPartyInfo(const std::string& id, int level) const {
  return levelInfo(0, id, level);
}

int PartyData::getMaxLevel(const std::string& id) const {
  return maxLevel(0, id);
}

void PartyData::levelupParty(const std::string& id) {
  engine::ValueMap* entry = findEntry(0, id);
  if (!entry) {
    engine::logWarning("PartyData: no formation \"" + id + "\" to level up");
    return;
  }
  levelupEntry(*entry);
}
