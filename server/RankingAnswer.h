// What the ranking request answers, and its JSON form:
//   {"status": "0"|"1", "now_rank": "N", "old_rank": "N",
//    "top_ranking": [{"count": "R"}, ... at most three]}
// every member a string. "status" "1" tells the client that a report of this
// week carried a wrong device clock; a rank of 0 means "not ranked".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ranking {

inline constexpr size_t kTopCount = 3;

struct RankingAnswer {
  bool wrongClock = false;
  int64_t nowRank = 0;             // position this week, 0 = no counted report
  int64_t oldRank = 0;             // final position last week, 0 = none
  std::vector<int64_t> topRounds;  // rounds of this week's best, best first
};

std::string rankingJson(const RankingAnswer& answer);

}  // namespace ranking
