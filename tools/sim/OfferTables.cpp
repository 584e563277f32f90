/*
 * Reads business and effect rows by key, parsing each on first request and answering repeats from
 * two maps that nothing here empties. A missing row is remembered too, so asking for it again
 * costs no second table read. businessRate() builds on business() and multiplies in the current
 * effects after the look-up, which keeps changing factors out of the stored rows.
 */
#include "OfferTables.h"

#include <algorithm>

#include "effects/EffectData.h"
#include "effects/EffectItemStore.h"
#include "effects/EffectKeys.h"
#include "engine/core/Value.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"

namespace sim {

const OfferTables::BusinessLevel& OfferTables::business(const std::string& id, int level) {
  auto key = std::make_pair(id, level);
  if (auto known = businesses_.find(key); known != businesses_.end()) return known->second;
  BusinessLevel found;
  const engine::ValueMap info = QuestData::getInstance().getQuestInfo(id, level);
  if (!info.empty()) {
    found.exists = true;
    found.price = Bigint(engine::valueAt(info, QuestKeys::kLevelPrice).asString());
    found.income = Bigint(engine::valueAt(info, QuestKeys::kIncome).asString()).toDouble();
    found.seconds = engine::valueAt(info, QuestKeys::kSecond).asDouble();
  }
  // Inserting into a std::map leaves its other elements in place, so a returned reference stays
  // valid across later look-ups.
  return businesses_.emplace(std::move(key), std::move(found)).first->second;
}

Bigint OfferTables::priceShown(const BusinessLevel& level) {
  return level.price.scaled(EffectData::getInstance().getEffect(ZtIcQuestGet));
}

double OfferTables::businessRate(const std::string& id, int level) {
  if (level <= 0) return 0;
  const BusinessLevel& info = business(id, level);
  if (!info.exists) return 0;
  // A run lasts its seconds plus the tick that pays it, scaled by the speed.
  const double speed = QuestData::getInstance().getQuestSpeed();
  // The floor of 0.001 keeps a speed of 0 from making the divisor zero. With 4 seconds and speed
  // 0.5 this is (4 + 1) * 0.5 = 2.5, so income 100 under an effect of 2 gives 80.
  const double seconds = (info.seconds + 1.0) * std::max(speed, 1e-3);
  return info.income * EffectData::getInstance().getEffect(ZtIcQuestGetCurrencyId1) / seconds;
}

double OfferTables::levelValue(const EffectItemStore& store, int attribute, const std::string& id,
                               int level) {
  if (level <= 0) return 100.0;
  // Known by the store's kind, not its address: the stores are made anew
  // with every start of the game.
  auto key = std::make_tuple(store.effectConfig().idKey, attribute, id, level);
  if (auto known = values_.find(key); known != values_.end()) return known->second;
  const engine::ValueMap info = store.levelInfo(attribute, id, level);
  const double value = info.empty() ? 100.0 : engine::valueAt(info, effect_keys::kValue).asDouble();
  values_.emplace(std::move(key), value);
  return value;
}

}  // namespace sim
