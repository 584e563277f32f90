// One week's standings in memory, as the SQLite store last wrote them: each
// player's record, and the counted players in an order-statistics tree
// (libstdc++'s policy tree), so that a rank is found in O(log n) instead of
// counting the players ahead in the database.
//
// It holds no rules of its own: set() takes the record exactly as stored.
// Not thread-safe; the store guards it (readers may share it while nothing
// writes).
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ranking {

struct StandingRecord {
  bool counted = false;  // has a round
  int64_t round = 0;
  int64_t reached = 0;  // server time the round was first received
  int64_t seq = 0;      // arrival number of that report, unique
  bool wrongClock = false;
};

class StandingsIndex {
 public:
  void set(const std::string& user, const StandingRecord& record);

  const StandingRecord* find(std::string_view user) const;
  // 1 for the best player, 0 for one without a counted report.
  int64_t rank(std::string_view user) const;
  std::vector<int64_t> topRounds(size_t count) const;

 private:
  // Ascending order is best first: higher round, earlier time, earlier arrival.
  using Key = std::tuple<int64_t, int64_t, int64_t>;  // (-round, reached, seq)
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  static Key keyOf(const StandingRecord& record) {
    return {-record.round, record.reached, record.seq};
  }

  std::unordered_map<std::string, StandingRecord> records_;
  Tree order_;
};

}  // namespace ranking
