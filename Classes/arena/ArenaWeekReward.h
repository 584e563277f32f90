// Last week's arena reward: jewels and crystals for the rank reached (the
// "arena_ranking" table, one row per tier: 1, 2, 3, 4 to 10, 11 to 50) plus
// the participation reward of the best "arena_join" row whose "arena_win" the
// round reached meets.
//
// Contract:
// - A rank outside 1 to 50, a tier row the table lacks, or a round below
//   every "arena_win" earns nothing from that table.
// - A cell that is missing or not a whole number counts as 0 (one log line
//   per table and cell); the other figures still count.
// - settleLastWeek() is the weekly reset: it reads last week's rank and the
//   round reached on the ladder, works out the reward, then starts the ladder
//   again. It credits nothing; whoever shows the result does.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "frame/Csv.h"

struct ArenaWeekReward {
  int64_t gems = 0;      // jewels
  int64_t crystals = 0;  // crystals
  bool operator==(const ArenaWeekReward&) const = default;
};

// What the weekly reset found: show is true when last week's rank was above 0.
struct ArenaWeekResult {
  bool show = false;
  std::string period;  // last week, "M/D hh:mm ~ M/D hh:mm"
  int rank = 0;
  int round = 0;
  ArenaWeekReward reward;
};

namespace ArenaWeek {

// The "arena_ranking" row index for a rank; -1 outside 1 to 50.
int rankTier(int rank);
ArenaWeekReward rankReward(int rank, const CsvTable& ranking);
ArenaWeekReward joinReward(int round, const CsvTable& join);
// Both rewards, from the packaged tables.
ArenaWeekReward lastWeekReward(int rank, int round);

// Reads "RankingOld" and the ladder's round, then resets the ladder.
ArenaWeekResult settleLastWeek(int64_t now);

}  // namespace ArenaWeek
