/*
 * Forwards the battle rules' questions and kill count to the EffectData singleton, keeping no
 * state of its own.
 */
#include "state/EffectLookup.h"

#include "effects/EffectData.h"

namespace EffectLookup {

// The cast is unchecked, so type must be a ZtItemConfigType number.
double effect(int type) {
  return EffectData::getInstance().getEffect(static_cast<ZtItemConfigType>(type));
}

double storeAttackMultiplier() {
  return EffectData::getInstance().getCharaAtK();
}

void countKillTurn() {
  EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
}

}  // namespace EffectLookup
