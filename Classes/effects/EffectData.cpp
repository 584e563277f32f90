#include "effects/EffectData.h"

#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "effects/PartyData.h"
#include "state/AppData.h"

namespace {

// The five stores in the order in which they are combined and counted.
std::array<EffectItemStore*, 5> effectStores() {
  return {&ItemData::getInstance(), &MagicData::getInstance(), &MonsterData::getInstance(),
          &PartyData::getInstance(), &GachaData::getInstance()};
}

// The position of a type's stored factor; -1 for a type without one.
int slotOf(int type) {
  if (type >= ZtIcCharaAtK && type <= ZtIcCharaAtK2) return type - 1;
  if (type == ZtIcRisetGetCurrencyId2_2) return 16;
  return -1;
}

// The five stores' answers for a type, combined.
double combine(ZtItemConfigType type, const std::array<double, 5>& answers) {
  double positive = 1.0;  // the product of the stores answering above 0
  double changed = 1.0;   // the first store times the others that change anything
  int acting = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    double e = answers[i];
    if (e > 0) {
      positive *= e;
      ++acting;
    }
    if (i == 0 || e != 1.0) changed *= e;
  }
  double result = isInvertedEffectType(type) && acting > 1 ? changed : positive;
  if (result == 0.0 && type != ZtIcCharaAtK2) return 1.0;
  return result;
}

}  // namespace

EffectData& EffectData::getInstance() {
  return engine::Singleton<EffectData>::instance();
}

double EffectData::getEffect(ZtItemConfigType type) const {
  int slot = slotOf(type);
  if (slot < 0) return 1.0;
  if (type == ZtIcCharaAtK) return values_[0] * AppData::getInstance().getPlusAttackPower();
  if (type == ZtIcCharaGetCurrencyId1)
    return values_[5] * AppData::getInstance().getPlusCharaGetCurrencyId1();
  return values_[static_cast<size_t>(slot)];
}

double EffectData::calcEffect(ZtItemConfigType type) {
  std::array<double, 5> answers{};
  std::array<EffectItemStore*, 5> stores = effectStores();
  for (size_t i = 0; i < stores.size(); ++i)
    answers[i] = stores[i]->getEffect(type);
  return combine(type, answers);
}

void EffectData::update(float /*delta*/) {
  // One reading of each store serves all seventeen types: nothing changes a
  // store while the recomputation runs.
  std::array<EffectItemStore*, 5> stores = effectStores();
  std::array<ActingEntries, 5> acting;
  for (size_t i = 0; i < stores.size(); ++i)
    acting[i] = stores[i]->actingEntries();
  auto combined = [&](ZtItemConfigType type) {
    std::array<double, 5> answers{};
    for (size_t i = 0; i < stores.size(); ++i)
      answers[i] = stores[i]->evaluate(acting[i], type);
    return combine(type, answers);
  };
  for (int type = ZtIcCharaAtK; type <= ZtIcAutoQuestGetCurrencyId1; ++type)
    values_[static_cast<size_t>(type - 1)] = combined(static_cast<ZtItemConfigType>(type));
  // Only items carry the periodic effect attack.
  values_[15] = stores[0]->evaluate(acting[0], ZtIcCharaAtK2);
  values_[16] = combined(ZtIcRisetGetCurrencyId2_2);
  OtherEffectData::getInstance().updateUseItem("chara_atk_use_");
  OtherEffectData::getInstance().updateUseItem("chara_getcurrencyid1_use_");
}

void EffectData::updateTurnCount(ZtTurnType type) {
  for (EffectItemStore* store : effectStores())
    store->updateTurnCount(type);
}

int EffectData::getConsumptionItemRemainingSec(ztConsumptionItemType type) const {
  return ItemData::getInstance().getConsumptionItemRemainingSec(type);
}
