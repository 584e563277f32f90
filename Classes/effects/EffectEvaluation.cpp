// The evaluation of one effect type over a store's acting entries, and the
// rosary announcement it may raise.
#include <cstdio>

#include "effects/EffectItemStore.h"
#include "effects/EffectKeys.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/Common.h"
#include "state/AppData.h"

using namespace effect_keys;

namespace {

// Whether an entry of effect type `own` counts for the evaluated `type`: the
// "all gold" and "all time" types count for their narrower types too.
bool countsFor(int own, int type) {
  if (own == type) return true;
  // The widening runs one way: a game-wide entry counts for the character and quest types, but a
  // character entry doesn't count for the game-wide type.
  if (own == ZtIcGameGetCurrencyId1)
    return type == ZtIcCharaGetCurrencyId1 || type == ZtIcQuestGetCurrencyId1;
  if (own == ZtIcGameTime) return type == ZtIcCharaAtkSpeed || type == ZtIcQuestTime;
  return false;
}

bool inStageRange(int start, int end, int stage) {
  // Both bounds at 0 or below mean no stage limit. Otherwise both ends are included: 10 to 50
  // accepts stages 10 and 50.
  if (start <= 0 && end <= 0) return true;
  return start <= stage && stage <= end;
}

}  // namespace

// In a store with a selection, a valid entry must also be selected to act.
bool EffectItemStore::acts(const engine::ValueMap& entry) const {
  if (engine::valueAt(entry, kValid).asInt() == 0) return false;
  return effect_.selection == EffectSelection::None ||
         engine::valueAt(entry, kSelected).asInt() != 0;
}

// The random roll comes last, so no number is drawn for an entry that its counter or stage has
// already ruled out.
bool EffectItemStore::passesConditions(const ActingEntry& entry, int type, int stage) {
  const EffectLevelFacts& level = entry.level;
  // The periodic types fire on their tick turn; the counter is no condition.
  if (type != ZtIcCharaAtK2 && type != ZtIcQuestTime2 && level.turn > 1 &&
      entry.useCount < level.turnLimit)
    return false;
  if (!inStageRange(level.stageStart, level.stageEnd, stage)) return false;
  // Only 1 to 99 is a chance: at 30, rolls of 1 to 30 pass and 31 to 100 fail. Values outside that
  // range pass without a roll.
  int probability = level.probability;
  if (probability >= 1 && probability <= 99 && Common::getInstance().rand(1, 100) > probability)
    return false;
  return true;
}

EffectLevelFacts EffectItemStore::levelFactsOf(size_t position, const std::string& id,
                                               int attribute, int level) const {
  if (const EffectLevelFacts* known = levelFacts_.find(position, id, attribute, level))
    return *known;
  const LevelIndex* index = indexOf(levelTableName(attribute, id));
  if (!index) return EffectLevelFacts::of(nullptr);  // no table (yet): nothing to remember
  auto found = index->firstRow.find(level);
  EffectLevelFacts facts = EffectLevelFacts::of(
      found == index->firstRow.end() ? nullptr : &(*index->table)[found->second]);
  // A table that exists but lacks this level is remembered too, with the facts of a null row.
  levelFacts_.remember(position, id, attribute, level, facts);
  return facts;
}

ActingEntries EffectItemStore::actingEntries() const {
  ActingEntries acting;
  acting.stage = AppData::getInstance().getNowStageMain();
  size_t position = 0;
  forEachEntry([&](const engine::ValueMap& entry) {
    // The position counts entries that don't act as well, so an entry keeps its place in the
    // remembered level facts when others start or stop acting.
    size_t at = position++;
    if (!acts(entry)) return;
    ActingEntry& e = acting.entries.emplace_back();
    e.type = engine::valueAt(entry, kConfigNo).asInt();
    std::string id = engine::valueAt(entry, effect_.idKey).asString();
    e.level = levelFactsOf(at, id, attributeOf(entry), engine::valueAt(entry, kLevel).asInt());
    // Matches the test in passesConditions, which looks at the count only for a turn above 1;
    // elsewhere it stays 0.
    if (e.level.turn > 1) e.useCount = engine::valueAt(entry, kUseCount).asDouble();
    e.booster = engine::valueAt(entry, kOther).asDouble();
    const engine::ValueMap& kept = engine::valueAt(entry, kKeep).asMap();
    if (!kept.empty()) {
      e.kept = true;
      e.keptStageStart = engine::valueAt(kept, kStageStart).asInt();
      e.keptStageEnd = engine::valueAt(kept, kStageEnd).asInt();
      e.keptValue = engine::valueAt(kept, kValue).asDouble();
    }
    // Points into the store's document, so the reading must be dropped before the list changes.
    if (effect_.rosaryCheck && id == "7") e.rosary = &entry;
  });
  return acting;
}

double EffectItemStore::evaluate(const ActingEntries& acting, ZtItemConfigType type) {
  double product = 1.0;
  for (const ActingEntry& entry : acting.entries) {
    if (!countsFor(entry.type, type) || !passesConditions(entry, type, acting.stage)) continue;
    product *= entry.level.value / 100.0;
    // A booster of 0 means there is none; multiplying by it would wipe out the product.
    if (entry.booster > 0) product *= entry.booster / 100.0;
    if (entry.kept && inStageRange(entry.keptStageStart, entry.keptStageEnd, acting.stage))
      product *= entry.keptValue / 100.0;
    if (entry.rosary) checkRosary(*entry.rosary);
  }
  // Handled before the inversion, which would otherwise divide by zero.
  if (product == 0.0) return type == ZtIcCharaAtK2 ? 0.0 : 1.0;
  return isInvertedEffectType(type) ? 1.0 / product : product;
}

// Takes a fresh reading and rolls chances anew, so two calls in a row can differ for entries with
// a probability.
double EffectItemStore::getEffect(ZtItemConfigType type) {
  return evaluate(actingEntries(), type);
}

void EffectItemStore::checkRosary(const engine::ValueMap& entry) {
  std::string configId = engine::valueAt(entry, kConfigId).asString();
  // Recomputations reach this again and again; only a configuration id different from the last one
  // seen is announced. The id is stored before the range check below, so a configuration without a
  // message also replaces it, and returning to an earlier one announces it again.
  if (configId == lastRosaryConfigId_) return;
  lastRosaryConfigId_ = configId;
  static constexpr const char* kWords[] = {"攻撃力", "攻撃速度", "クリティカル率"};
  int number = engine::valueAt(entry, kConfigNo).asInt();
  if (number < 1 || number > 3) return;
  char text[128];
  std::snprintf(text, sizeof text, "慈愛の数珠が発動!%sがアップ!", kWords[number - 1]);
  // Handed to the main loop, so the scene hears it between frames and never
  // in the middle of a recomputation.
  engine::MainThreadQueue::getInstance().post([message = std::string(text)] {
    engine::Value payload(message);
    engine::EventDispatcher::getInstance().send("ZT_EVENT_CHARA_SCENE_HEADER", &payload);
  });
}
