// The combined effect multipliers the rest of the game reads.
//
// Holds one factor per effect type (1.0 = no change; the interval types 2, 10
// and 14 hold the reciprocal already), combined from the five effect stores by
// update(), which the main scene runs once a second on the main thread. A
// purchase or choice therefore shows in the factors at the next recomputation.
// Every caller reads through getEffect(), which also applies the game state's
// attack and gold bonuses to types 1 and 6.
#pragma once

#include <array>

#include "effects/EffectTypes.h"
#include "engine/core/SingletonRegistry.h"

class EffectData {
 public:
  static EffectData& getInstance();

  virtual ~EffectData() = default;
  EffectData(const EffectData&) = delete;
  EffectData& operator=(const EffectData&) = delete;

  virtual double getCharaAtK() const { return values_[0]; }
  virtual double getCharaAtkSpeed() const { return values_[1]; }
  virtual double getCharaCritical() const { return values_[2]; }
  virtual double getCharaCriticalAtk() const { return values_[3]; }
  virtual double getCharaGet() const { return values_[4]; }
  virtual double getCharaGetCurrencyId1() const { return values_[5]; }
  virtual double getCharaGetCurrencyId2() const { return values_[6]; }
  virtual double getCharaEnemy() const { return values_[7]; }
  virtual double getQuestGetCurrencyId1() const { return values_[8]; }
  virtual double getQuestTime() const { return values_[9]; }
  virtual double getQuestGet() const { return values_[10]; }
  virtual double getRisetGetCurrencyId2() const { return values_[11]; }
  virtual double getGameGetCurrencyId1() const { return values_[12]; }
  virtual double getGameTime() const { return values_[13]; }
  virtual double getAutoQuestGetCurrencyId1() const { return values_[14]; }
  virtual double getCharaAtK2() const { return values_[15]; }
  virtual double getRisetGetCurrencyId2_2() const { return values_[16]; }

  // The factor of a type as of the last recomputation; 1.0 for a type
  // without one (34 included).
  double getEffect(ZtItemConfigType type) const;
  // The five stores' answers combined now.
  double calcEffect(ZtItemConfigType type);
  // Recomputes every factor and refreshes the use bonuses.
  void update(float delta);
  // Advances the turn counters of all five stores, in store order.
  void updateTurnCount(ZtTurnType type);
  int getConsumptionItemRemainingSec(ztConsumptionItemType type) const;

 protected:
  EffectData() { values_.fill(1.0); }

 private:
  friend class engine::Singleton<EffectData>;

  std::array<double, 17> values_{};
};
