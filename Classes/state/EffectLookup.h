// The battle rules' one door to the effect aggregation: the combined
// multiplier of an effect type and the kill and reincarnation turns.
#pragma once

namespace EffectLookup {

// The multiplier of one effect type (1.0 = no change).
double effect(int type);
// The hero attack multiplier of the effect stores alone, without the
// game state's level-up and use bonuses.
double storeAttackMultiplier();
// Advances the effect turn counters for a defeated enemy.
void countKillTurn();

}  // namespace EffectLookup
