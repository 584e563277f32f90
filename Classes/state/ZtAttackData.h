// The record of one resolved hero attack: what the hit did and what the kill
// paid, everything the battle scene needs to animate it.
//
// AppData::battle() fills it; the battle flow owns it from then on and keeps
// it alive until the last animation step that reads it has run. The stage
// fields are filled in normal mode only.
#pragma once

#include <cstdint>
#include <string>

#include "frame/Bigint.h"

struct ZtAttackData {
  // Whether the enemy still stands after the hit.
  enum Result : int32_t {
    kStanding = 0,
    // The enemy fell and was the last of its main stage.
    kStageCleared = 1,
    // The enemy fell and more follow, or the arena opponent was beaten.
    kDefeated = 2,
  };

  Bigint damage;        // the hero's hit after the attack multiplier and a critical
  Bigint weakenDamage;  // extra damage of the enemy-weakening multiplier
  Bigint skillDamage;   // extra damage of a skill attack
  bool isCritical = false;
  int32_t stageMain = 0;
  int32_t stageSub = 0;
  double enemyHp = 0.0;
  std::string enemySsId;
  Bigint attackPointBefore;  // damage on the enemy before this hit
  std::string stageBg;
  std::string stageBgm;
  int32_t result = kStanding;
  Bigint getCoin;
  int32_t getCrystal = 0;
  int32_t getGem = 0;
  // Exactly one enemy of the main stage is left: its boss walks in next.
  bool isBossNext = false;
  // A tenth hit on this enemy: it strikes back if it still stands.
  bool isCounterTurn = false;
};
