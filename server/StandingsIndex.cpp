/*
 * Keeps a lookup by user and a sorted tree of counted records in step, so ranks and top rounds
 * come from the tree without sorting.
 */
#include "server/StandingsIndex.h"

namespace ranking {

void StandingsIndex::set(const std::string& user, const StandingRecord& record) {
  auto [it, inserted] = records_.try_emplace(user, record);
  if (!inserted) {
    // The old key must leave before the record is overwritten, since keyOf() rebuilds it from the
    // record; otherwise the player could be ranked twice.
    if (it->second.counted) order_.erase(keyOf(it->second));
    it->second = record;
  }
  if (record.counted) order_.insert(keyOf(record));
}

const StandingRecord* StandingsIndex::find(std::string_view user) const {
  auto it = records_.find(std::string(user));
  return it == records_.end() ? nullptr : &it->second;
}

int64_t StandingsIndex::rank(std::string_view user) const {
  const StandingRecord* record = find(user);
  if (!record || !record->counted) return 0;
  // Counts the keys ahead: two better players give 2 + 1 = 3.
  return static_cast<int64_t>(order_.order_of_key(keyOf(*record))) + 1;
}

std::vector<int64_t> StandingsIndex::topRounds(size_t count) const {
  std::vector<int64_t> rounds;
  for (auto it = order_.begin(); it != order_.end() && rounds.size() < count; ++it) {
    rounds.push_back(-std::get<0>(*it));
  }
  return rounds;
}

}  // namespace ranking
