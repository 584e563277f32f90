// Turn counting: each entry counts one kind of event; reaching its threshold
// lets it act, the next event fires its turn.
#include "effects/EffectItemStore.h"
#include "effects/EffectKeys.h"
#include "engine/event/EventDispatcher.h"

using namespace effect_keys;

void EffectItemStore::countEntry(engine::ValueMap& entry, ZtTurnType type,
                                 std::vector<int>& events) {
  int threshold = rowInt(currentLevelRow(entry), kTurn);
  if (threshold == 0) return;
  double count = engine::valueAt(entry, kUseCount).asDouble();
  if (count < static_cast<double>(threshold)) {
    // A tick is a tenth of a second, so a tick counter counts seconds.
    entry[kUseCount] = count + (type == ZtTurnTypeTime ? static_cast<double>(0.1f) : 1.0);
    return;
  }
  int number = engine::valueAt(entry, kConfigNo).asInt();
  if (type == ZtTurnTypeTime && (number == ZtIcQuestTime2 || number == ZtIcCharaAtK2))
    events.push_back(number);
  entry[kUseCount] = 0;
  if (engine::valueAt(entry, kRandomFlag).asInt() == 1)
    applyConfiguration(entry, drawConfiguration(engine::valueAt(entry, kRandomList).asString()));
}

void EffectItemStore::updateTurnCount(ZtTurnType type) {
  if (type == ZtTurnTypeTime && !effect_.countsTicks) return;
  std::vector<int> events;
  forEachEntry([&](engine::ValueMap& entry) {
    if (engine::valueAt(entry, kTurnType).asInt() == type &&
        engine::valueAt(entry, kValid).asInt() != 0)
      countEntry(entry, type, events);
  });
  save();
  // Announced once the store is consistent and saved: the receivers start
  // other work (a skill attack, a business finish) that counts turns itself.
  for (int number : events) {
    engine::Value payload(number);
    engine::EventDispatcher::getInstance().send(
        number == ZtIcQuestTime2 ? "ZT_EVENT_QUEST_TIME2" : "ZT_EVENT_CHARA_ATK2", &payload);
  }
}
