/*
 * Turns a rank and a ladder round into gems and crystals, and carries out the weekly turnover.
 * settleLastWeek() reads the stored rank and the ladder's round, has lastWeekReward() add the rank
 * and participation parts, and restarts the ladder last, because the restart discards the round
 * that the reward depends on. Numbers in the tables pass through one strict reader, so a
 * half-readable cell never gives a partial figure.
 */
#include "arena/ArenaWeekReward.h"

#include <charconv>
#include <optional>
#include <set>
#include <utility>

#include "arena/ArenaData.h"
#include "arena/ArenaWeek.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "frame/UserDefaultKeys.h"

namespace {

constexpr const char* kRankingTable = "arena_ranking";
constexpr const char* kJoinTable = "arena_join";
constexpr const char* kGems = "mission_present";
constexpr const char* kCrystals = "mission_present2";
constexpr const char* kRoundNeeded = "arena_win";

// The first rank of each tier after the first three; ranks past the last
// bound earn nothing.
constexpr int kTierBounds[] = {1, 2, 3, 10, 50};

// A whole non-negative number, or nullopt.
std::optional<int64_t> readWhole(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first unusable character, so ptr must reach the end: "12x" reads 12 but
  // is refused, as are "-5" and a number too large for int64_t.
  if (text.empty() || error != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

// A cell read as a whole number; 0 with one log line per table and column.
int64_t figure(const CsvRow& row, const char* table, const char* column) {
  if (std::optional<int64_t> value = readWhole(Csv::cell(row, column))) return *value;
  static std::set<std::pair<std::string, std::string>> reported;
  if (reported.emplace(table, column).second)
    engine::logWarning(std::string("arena reward: \"") + table + "\" has a " + column +
                       " that is not a whole number; it counts as 0");
  return 0;
}

ArenaWeekReward rowReward(const CsvRow& row, const char* table) {
  return {figure(row, table, kGems), figure(row, table, kCrystals)};
}

}  // namespace

namespace ArenaWeek {

int rankTier(int rank) {
  if (rank < 1) return -1;
  for (int tier = 0; tier < static_cast<int>(std::size(kTierBounds)); ++tier) {
    // Each bound is the last rank of its tier: rank 7 fails 1, 2 and 3 and passes 10, giving tier
    // 3, while rank 51 passes none.
    if (rank <= kTierBounds[tier]) return tier;
  }
  return -1;
}

ArenaWeekReward rankReward(int rank, const CsvTable& ranking) {
  const int tier = rankTier(rank);
  if (tier < 0) return {};
  if (static_cast<size_t>(tier) >= ranking.size()) {
    engine::logWarning("arena reward: \"arena_ranking\" has no row for rank " +
                       std::to_string(rank) + "; it earns nothing");
    return {};
  }
  return rowReward(ranking[static_cast<size_t>(tier)], kRankingTable);
}

ArenaWeekReward joinReward(int round, const CsvTable& join) {
  // Searching from the last row back finds the best row only while "arena_win" rises down the
  // table: with 1, 10 and 20, round 15 takes the row of 10.
  for (auto row = join.rbegin(); row != join.rend(); ++row) {
    std::optional<int64_t> needed = readWhole(Csv::cell(*row, kRoundNeeded));
    // Counting an unreadable threshold as 0 would let the row match every round from 0 up, so the
    // row is passed over.
    if (!needed) continue;
    if (round >= *needed) return rowReward(*row, kJoinTable);
  }
  return {};
}

ArenaWeekReward lastWeekReward(int rank, int round) {
  const ArenaWeekReward byRank = rankReward(rank, Csv::rows(kRankingTable));
  const ArenaWeekReward byJoin = joinReward(round, Csv::rows(kJoinTable));
  return {byRank.gems + byJoin.gems, byRank.crystals + byJoin.crystals};
}

ArenaWeekResult settleLastWeek(int64_t now) {
  ArenaData& arena = ArenaData::getInstance();
  ArenaWeekResult result;
  result.rank = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kRankingOld, 0);
  result.round = arena.getCurrentArenaRound();
  result.show = result.rank > 0;
  if (result.show) {
    result.period = period(now, true);
    result.reward = lastWeekReward(result.rank, result.round);
  }
  // An unranked player's ladder restarts too, though no reward was worked out.
  arena.reInitialize();
  return result;
}

}  // namespace ArenaWeek
