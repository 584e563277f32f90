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
  if (own == ZtIcGameGetCurrencyId1)
    return type == ZtIcCharaGetCurrencyId1 || type == ZtIcQuestGetCurrencyId1;
  if (own == ZtIcGameTime) return type == ZtIcCharaAtkSpeed || type == ZtIcQuestTime;
  return false;
}

bool inStageRange(int start, int end, int stage) {
  if (start <= 0 && end <= 0) return true;
  return start <= stage && stage <= end;
}

}  // namespace

bool EffectItemStore::acts(const engine::ValueMap& entry) const {
  if (engine::valueAt(entry, kValid).asInt() == 0) return false;
  return effect_.selection == EffectSelection::None ||
         engine::valueAt(entry, kSelected).asInt() != 0;
}

bool EffectItemStore::passesConditions(const engine::ValueMap& entry, const CsvRow* row, int type,
                                       int stage) const {
  // The periodic types fire on their tick turn; the counter is no condition.
  if (type != ZtIcCharaAtK2 && type != ZtIcQuestTime2 && rowInt(row, kTurn) > 1 &&
      engine::valueAt(entry, kUseCount).asDouble() < rowDouble(row, kTurn))
    return false;
  if (!inStageRange(rowInt(row, kStageStart), rowInt(row, kStageEnd), stage)) return false;
  int probability = rowInt(row, kProbability);
  if (probability >= 1 && probability <= 99 && Common::getInstance().rand(1, 100) > probability)
    return false;
  return true;
}

double EffectItemStore::getEffect(ZtItemConfigType type) {
  const int stage = AppData::getInstance().getNowStageMain();
  double product = 1.0;
  forEachEntry([&](engine::ValueMap& entry) {
    if (!acts(entry) || !countsFor(engine::valueAt(entry, kConfigNo).asInt(), type)) return;
    const CsvRow* row = currentLevelRow(entry);
    if (!passesConditions(entry, row, type, stage)) return;
    product *= rowDouble(row, kValue) / 100.0;
    double booster = engine::valueAt(entry, kOther).asDouble();
    if (booster > 0) product *= booster / 100.0;
    const engine::ValueMap& kept = engine::valueAt(entry, kKeep).asMap();
    if (!kept.empty() && inStageRange(engine::valueAt(kept, kStageStart).asInt(),
                                      engine::valueAt(kept, kStageEnd).asInt(), stage))
      product *= engine::valueAt(kept, kValue).asDouble() / 100.0;
    if (effect_.rosaryCheck && engine::valueAt(entry, effect_.idKey).asString() == "7")
      checkRosary(entry);
  });
  if (product == 0.0) return type == ZtIcCharaAtK2 ? 0.0 : 1.0;
  return isInvertedEffectType(type) ? 1.0 / product : product;
}

void EffectItemStore::checkRosary(const engine::ValueMap& entry) {
  std::string configId = engine::valueAt(entry, kConfigId).asString();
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
