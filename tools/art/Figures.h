// The placeholder animated figures: one animation file in our format plus
// its PNG sheet for every animation set the game plays.
//
// - "ss/chara<N>/chara<N>.ssbp" for each figure id: a little fighter with
//   "chara<N>/stay", "run", "attack", "win" and "skill", coloured by its id,
//   standing on the player's origin and facing left, towards the enemy; the
//   game mirrors a figure to turn it round.
// - "ss_effect/<name>/<name>.ssbp" for the battle effects, the gacha
//   animations and the treasure boxes, with the animation names the game
//   plays; the gacha files are also written below "ss/gacha/".
#pragma once

#include <SDL_ttf.h>

#include <set>
#include <string>

#include "SaveQueue.h"

namespace art {

// Returns the number of animation files written, or -1 after a failure
// (already reported on standard error); the sheets go through `saves`.
// The figures of `enemyIds` are monsters, figure 1200 is the princess, the
// others are heroes, companions and pets.
int writeFigures(const std::string& outDir, TTF_Font* font, const std::set<int>& figureIds,
                 const std::set<int>& enemyIds, SaveQueue& saves);
// The effect, gacha and treasure-box sets alone (part of writeFigures).
int writeEffects(const std::string& outDir, TTF_Font* font, SaveQueue& saves);

}  // namespace art
