#include "server/RankingAnswer.h"

namespace ranking {

// Every value is a decimal number, so the document is written directly:
// nothing in it ever needs escaping.
std::string rankingJson(const RankingAnswer& answer) {
  auto text = [](int64_t value) { return "\"" + std::to_string(value) + "\""; };
  std::string json = "{\"status\":";
  json += answer.wrongClock ? "\"1\"" : "\"0\"";
  json += ",\"now_rank\":" + text(answer.nowRank);
  json += ",\"old_rank\":" + text(answer.oldRank);
  json += ",\"top_ranking\":[";
  for (size_t i = 0; i < answer.topRounds.size() && i < kTopCount; ++i) {
    if (i > 0) json += ",";
    json += "{\"count\":" + text(answer.topRounds[i]) + "}";
  }
  json += "]}";
  return json;
}

}  // namespace ranking
