// Where the standings live: one record per (week, player) holding the best
// round the player reported that week, when the server first received it,
// the arrival number of that report, whether any report of the week carried a
// wrong device clock, and how many reports arrived.
//
// Standings order, best first: higher round; then the earlier receive time of
// that round; then the earlier arrival. A record with only wrong-clock
// reports has no round and no rank.
//
// Two backends keep exactly the same rules: SQLite in a data folder (the
// embedded default) and Redis (scale-out). Every method is safe to call from
// several threads at once. Failures come back as values with a reason in
// *error; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/RankingAnswer.h"

namespace ranking {

struct Report {
  std::string user;
  int64_t round = 0;
  int64_t week = 0;         // RankingWeek.h
  int64_t receivedAt = 0;   // server time, Unix seconds, inside `week`
  bool wrongClock = false;  // not counted, only marks the week
};

// What the whole store holds, for checks and for the load benchmark.
struct StoreTotals {
  int64_t players = 0;  // (week, player) records
  int64_t reports = 0;  // reports received, counted or not
  int64_t wrongClockPlayers = 0;
  bool operator==(const StoreTotals&) const = default;
};

class RankingStore {
 public:
  virtual ~RankingStore() = default;

  // Raises the player's round for the week when `round` beats it, or marks
  // the week when the report's clock was wrong; counts the report either way.
  virtual bool addReport(const Report& report, std::string* error) = 0;

  // The player's rank in `week` and in `week - 1`, this week's wrong-clock
  // mark and the rounds of this week's best kTopCount players.
  virtual std::optional<RankingAnswer> ranking(std::string_view user, int64_t week,
                                               std::string* error) = 0;

  virtual std::optional<StoreTotals> totals(std::string* error) = 0;

  // "sqlite DIR/FILE" or "redis HOST:PORT", for log lines.
  virtual std::string describe() const = 0;
};

// The SQLite file inside dataDir when redis is empty, else Redis at
// "HOST:PORT". Null, with a reason, when the store cannot be opened.
std::unique_ptr<RankingStore> openRankingStore(const std::string& dataDir, const std::string& redis,
                                               std::string* error);

}  // namespace ranking
