// The end of a run, without its farewell animation: the crystals are paid,
// the run's stores start over, and the effects that count reincarnations
// advance, all landing together in one batch of save files.
//
// The battle scene asks crystalsFor() before it starts the animation and does
// nothing when it is 0; finish() runs at the end of the animation.
#pragma once

class Reincarnation {
 public:
  // Crystals a reincarnation would pay now; 0 means none can happen.
  static double crystalsFor(bool special);

  // Pays `crystals`, resets the stores of the run in their fixed order, counts
  // the reincarnation turn and, for a special one, keeps the chosen effects and
  // takes its 500 jewels. Returns false, with nothing changed on disk or in
  // memory, when crystals is not above 0 or the files could not be written.
  static bool finish(bool special, double crystals);

  static constexpr double kSpecialGemCost = 500;
};
