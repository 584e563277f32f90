// Levels and choices: buying or granting a level, and the selection rules.
#include <cstdio>

#include "effects/EffectItemStore.h"
#include "effects/EffectKeys.h"
#include "effects/OtherEffectData.h"
#include "missions/MissionData.h"
#include "state/AppData.h"

using namespace effect_keys;

void EffectItemStore::payPrice(const engine::ValueMap& entry) const {
  // An unknown currency costs nothing.
  AppData::getInstance().useCurrencyOfId(engine::valueAt(entry, kNextCurrencyId).asInt(),
                                         engine::valueAt(entry, kNextCurrency).asDouble());
}

// Tells the cross-store effects about a level reached, under a key name built from the format:
// "summons_id%d_" with attribute 3 gives "summons_id3_", while a format without "%d" is used as it
// stands.
void EffectItemStore::reportLevel(engine::ValueMap& entry, int level) {
  int attribute = attributeOf(entry);
  std::string keyName = effect_.levelupKeyFormat;
  if (size_t at = keyName.find("%d"); at != std::string::npos)
    keyName.replace(at, 2, std::to_string(attribute));
  std::string id = engine::valueAt(entry, effect_.idKey).asString();
  OtherEffectData::getInstance().updateCharaAtkLevelup(keyName, id, level);
  OtherEffectData::getInstance().updateData(engine::valueAt(entry, kConfigId).asString(),
                                            rowDouble(levelRow(attribute, id, level), kValue),
                                            level);
}

void EffectItemStore::levelupEntry(engine::ValueMap& entry) {
  // The price must be taken before the next-fields are overwritten below, because it is read from
  // them.
  if (effect_.paid) payPrice(entry);
  if (engine::valueAt(entry, kMaxFlag).asInt() != 1) {
    int attribute = attributeOf(entry);
    std::string id = engine::valueAt(entry, effect_.idKey).asString();
    int oldLevel = engine::valueAt(entry, kLevel).asInt();
    int level = oldLevel + 1;
    entry[kLevel] = level;
    if (effect_.missionUnitEveryLevel != 0)
      MissionData::getInstance().countUpMissionType(
          static_cast<ZtMissionUnit>(effect_.missionUnitEveryLevel));
    // Only the step from level 0 to 1 counts here; companion "12" of attribute 3 is reported as
    // "3_12", since its id is unique within its attribute only.
    if (effect_.missionUnitFirstLevel != 0 && oldLevel == 0) {
      char detail[64];
      std::snprintf(detail, sizeof detail, "%d_%s", attribute, id.c_str());
      MissionData::getInstance().countUpMissionType(
          static_cast<ZtMissionUnit>(effect_.missionUnitFirstLevel), std::string(detail));
    }
    // The entry now offers the level after the one reached. With a table ending at level 10, the
    // step from 9 to 10 finds no row 11 and sets the flag, so later calls skip this block.
    if (const CsvRow* next = levelRow(attribute, id, level + 1))
      setNextFields(entry, *next);
    else
      entry[kMaxFlag] = 1;  // the next-fields keep the price just paid
    if (effect_.paid) reportLevel(entry, level);
  }
  // Runs at the last level too, which is how buying again re-activates an entry; its turn counter
  // restarts from zero.
  entry[kValid] = 1;
  entry[kUseCount] = 0;
  save();
}

// Walks the attribute's whole list so that choosing one entry clears the others; toggling the
// chosen entry again leaves none chosen. Lists of other attributes keep their choice.
void EffectItemStore::toggleSelection(int attribute, std::string_view id) {
  bool exclusive = effect_.selection == EffectSelection::Exclusive;
  for (engine::Value& value : entries(attribute)) {
    engine::ValueMap& entry = value.asMap();
    int chosen = 0;
    if (engine::valueAt(entry, effect_.idKey).asString() == id)
      chosen = engine::valueAt(entry, kSelected).asInt() == 1 ? 0 : 1;
    entry[kSelected] = chosen;
    // Under the per-attribute rule the valid flag is left alone, so a bought companion stays valid
    // when deselected.
    if (exclusive) entry[kValid] = chosen;
  }
  save();
}

engine::ValueMap EffectItemStore::firstSelected() const {
  const engine::ValueMap* found = nullptr;
  forEachEntry([&](const engine::ValueMap& entry) {
    // The walk cannot stop early, so the null test keeps a later match from replacing the first.
    if (!found && engine::valueAt(entry, kSelected).asInt() == 1) found = &entry;
  });
  return found ? *found : engine::ValueMap();
}
