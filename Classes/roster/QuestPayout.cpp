// The businesses' income: the payout tick, the income while the game was
// closed and the forced finish of a random run.
#include <algorithm>
#include <cmath>
#include <random>

#include "effects/EffectData.h"
#include "effects/EffectTypes.h"
#include "engine/core/Random.h"
#include "frame/Bigint.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"

using namespace QuestKeys;

namespace {

double factor(ZtItemConfigType type) {
  return EffectData::getInstance().getEffect(type);
}

// Whether an entry takes part in a tick: 24-hour operation always, a single
// run while it counts or waits for its payout.
bool ticks(const engine::ValueMap& entry) {
  if (engine::valueAt(entry, kAuto).asInt() == 1) return true;
  return engine::valueAt(entry, kNowSecond).asInt() != 0 ||
         engine::valueAt(entry, kOnceEnd).asInt() == 1;
}

}  // namespace

std::string QuestData::baseIncome(const engine::ValueMap& entry) const {
  engine::ValueMap info =
      getQuestInfo(engine::valueAt(entry, kId).asString(), engine::valueAt(entry, kLevel).asInt());
  return engine::valueAt(info, kIncome).asString();
}

double QuestData::countDown() {
  // With no businesses loaded (their table was missing) there is nothing to
  // tick, and writing the empty list would keep the next start from building
  // the businesses once the table is back.
  if (list().empty()) return 0;
  Bigint total;
  for (engine::Value& value : list()) {
    engine::ValueMap& entry = value.asMap();
    if (!ticks(entry)) continue;
    bool autoRun = engine::valueAt(entry, kAuto).asInt() == 1;
    int left = engine::valueAt(entry, kNowSecond).asInt();
    if (left == 0) {
      Bigint income(baseIncome(entry));
      if (autoRun) {
        total += income.scaled(factor(ZtIcAutoQuestGetCurrencyId1));
        entry[kNowSecond] = engine::valueAt(entry, kSecond).asInt();
      } else {
        total += income.scaled(1.0);
        entry[kNowSecond] = 0;
        entry[kOnceEnd] = 0;
      }
      EffectData::getInstance().updateTurnCount(ZtTurnTypeQuest);
      continue;
    }
    entry[kNowSecond] = left - 1;
    if (!autoRun && left - 1 == 0) entry[kOnceEnd] = 1;
  }
  save();
  return total.scaled(factor(ZtIcQuestGetCurrencyId1)).toDouble();
}

double QuestData::backgroundQuestReword(double seconds) const {
  Bigint total;
  double runFactor = factor(ZtIcQuestTime);
  double autoFactor = factor(ZtIcAutoQuestGetCurrencyId1);
  for (const engine::Value& value : list()) {
    const engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, kAuto).asInt() == 0) continue;
    double runLength = engine::valueAt(entry, kSecond).asInt() * runFactor;
    // A run of no length cannot be counted; it would pay without bound.
    if (!(runLength > 0)) continue;
    double runs = std::trunc(seconds / runLength);
    if (!(runs > 0) || !std::isfinite(runs)) continue;
    Bigint income(baseIncome(entry));
    total += Bigint::fromDouble(income.toDouble() * autoFactor * runs);
  }
  return total.scaled(factor(ZtIcQuestGetCurrencyId1)).toDouble();
}

engine::ValueMap QuestData::randomFinishQuest() {
  engine::ValueVector shuffled = list();
  std::mt19937 generator(engine::Random::next32());
  std::shuffle(shuffled.begin(), shuffled.end(), generator);
  auto running = [](const engine::Value& value) {
    const engine::ValueMap& entry = value.asMap();
    return engine::valueAt(entry, kNowSecond).asInt() > 0 &&
           engine::valueAt(entry, kAuto).asInt() == 1;
  };
  auto chosen = std::find_if(shuffled.begin(), shuffled.end(), running);
  if (chosen == shuffled.end()) return {};
  int id = engine::valueAt(chosen->asMap(), kId).asInt();
  auto stored = std::find_if(list().begin(), list().end(), [id](const engine::Value& value) {
    return engine::valueAt(value.asMap(), kId).asInt() == id;
  });
  engine::ValueMap& entry = stored->asMap();
  entry[kNowSecond] = 0;
  Bigint income = Bigint(baseIncome(entry)).scaled(factor(ZtIcQuestGetCurrencyId1));
  Bigint reward = income.scaled(factor(ZtIcAutoQuestGetCurrencyId1));
  engine::ValueMap result;
  result[kId] = engine::valueAt(entry, kId).asString();
  result["coin"] = reward.toString();
  EffectData::getInstance().updateTurnCount(ZtTurnTypeQuest);
  save();
  return result;
}
