// The cells of a level row that the effect evaluation reads, parsed once.
//
// An evaluation reads the same few cells of every acting entry's level row
// once a second; parsing them from the row's texts each time costs more than
// the arithmetic they feed. EffectLevelFacts holds them as numbers, and an
// EffectLevelMemo remembers them per entry position for as long as that
// position holds the same entry at the same level of the same table
// generation, so that a store change of any kind (a level bought, a list
// rebuilt or merged, new content) is seen at the next reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/Csv.h"

struct EffectLevelFacts {
  double value = 0.0;  // "item_value"
  // "item_turn", read as an integer for the threshold test and as a number
  // for the comparison with the counter, as the rule reads it.
  int turn = 0;
  double turnLimit = 0.0;
  int stageStart = 0;   // "item_stage_start"
  int stageEnd = 0;     // "item_stage_end"
  int probability = 0;  // "item_probability"

  // The facts of a row; a missing row reads as zeros, as its cells would.
  static EffectLevelFacts of(const CsvRow* row);
};

// Level facts by entry position, each valid for one id, attribute, level and
// table-cache generation. Facts of an entry whose level table is not there
// yet are never remembered: a table that arrives later is read then.
class EffectLevelMemo {
 public:
  // The remembered facts of `position`, or null when they do not hold for
  // that entry any more.
  const EffectLevelFacts* find(size_t position, const std::string& id, int attribute,
                               int level) const;
  void remember(size_t position, const std::string& id, int attribute, int level,
                const EffectLevelFacts& facts);

 private:
  struct Slot {
    bool known = false;
    std::string id;
    int attribute = 0;
    int level = 0;
    uint64_t generation = 0;
    EffectLevelFacts facts;
  };
  std::vector<Slot> slots_;
};
