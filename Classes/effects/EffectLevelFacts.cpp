/*
 * Turns a level row's text cells into numbers and keeps them per entry position, so an evaluation
 * can ask find first and call remember only after a miss.
 */
#include "effects/EffectLevelFacts.h"

#include "effects/EffectKeys.h"

using namespace effect_keys;

EffectLevelFacts EffectLevelFacts::of(const CsvRow* row) {
  EffectLevelFacts facts;
  facts.value = rowDouble(row, kValue);
  facts.turn = rowInt(row, kTurn);
  facts.turnLimit = rowDouble(row, kTurn);
  facts.stageStart = rowInt(row, kStageStart);
  facts.stageEnd = rowInt(row, kStageEnd);
  facts.probability = rowInt(row, kProbability);
  return facts;
}

const EffectLevelFacts* EffectLevelMemo::find(size_t position, const std::string& id, int attribute,
                                              int level) const {
  // A null result only means the row must be parsed again.
  if (position >= slots_.size()) return nullptr;
  const Slot& slot = slots_[position];
  // The position alone proves nothing, since a rebuilt list can put another entry there, so the
  // whole key must match.
  if (!slot.known || slot.level != level || slot.attribute != attribute ||
      slot.generation != Csv::generation() || slot.id != id)
    return nullptr;
  return &slot.facts;
}

void EffectLevelMemo::remember(size_t position, const std::string& id, int attribute, int level,
                               const EffectLevelFacts& facts) {
  // Slots skipped by the resize stay unknown and so read as misses.
  if (position >= slots_.size()) slots_.resize(position + 1);
  slots_[position] = Slot{true, id, attribute, level, Csv::generation(), facts};
}
