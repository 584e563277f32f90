// The entries of one effect store that act now, read out of its document in
// one pass.
//
// A recomputation evaluates seventeen effect types over the same five
// stores; reading each entry's text keys once per type cost far more than the
// arithmetic. A reading holds, for every acting entry in list order, what the
// evaluation needs as plain numbers. It is a snapshot: taken at the start of
// one evaluation or recomputation and dropped at its end, during which no
// store changes (everything runs on the main thread), so it can never show a
// store as it was before a change.
#pragma once

#include <vector>

#include "effects/EffectLevelFacts.h"
#include "engine/core/Value.h"

struct ActingEntry {
  int type = 0;  // "item_config_no"
  EffectLevelFacts level;
  double useCount = 0.0;  // "item_use_count"; read only where a threshold needs it
  double booster = 0.0;   // "other_item_value"
  // "riset_other_item_value", when it holds a kept level row.
  bool kept = false;
  int keptStageStart = 0;
  int keptStageEnd = 0;
  double keptValue = 0.0;
  // The entry itself when the evaluation runs the rosary check on it.
  const engine::ValueMap* rosary = nullptr;
};

struct ActingEntries {
  int stage = 0;  // "now_stage_main" at the reading
  std::vector<ActingEntry> entries;
};
