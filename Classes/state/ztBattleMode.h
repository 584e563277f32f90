// What a battle is fought against. The number is passed to the battle
// resolution and to every fighter node, so the values are fixed.
#pragma once

enum ztBattleMode : int {
  // A stage enemy: rewards are paid and the stage advances.
  ztBattleModeNormal = 0,
  // The current arena round: the best hero fights and nothing is paid.
  ztBattleModeArena = 1,
};
