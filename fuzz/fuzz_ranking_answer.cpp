// The ranking answer comes from a server over plain HTTP: any bytes must
// parse without fault. A text that is not a JSON object leaves the answer
// empty; the best players never carry a name; reading the numbers never
// fails; and parsing is repeatable (a second parse into the same answer sets
// the same texts and only adds the same best players again).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "arena/HttpHandler.h"
#include "arena/RankingData.h"
#include "engine/core/Log.h"

namespace {

bool isEmpty(const RankingData& answer) {
  return answer.status.empty() && answer.nowRank.empty() && answer.oldRank.empty() &&
         answer.topRanking.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  RankingData answer;
  HttpHandler::parse(input, answer);

  // The JSON reader passes over the bytes of a byte-order mark, each one
  // optional, before the white space.
  size_t start = 0;
  for (unsigned char mark : {0xEFu, 0xBBu, 0xBFu}) {
    if (start < input.size() && static_cast<unsigned char>(input[start]) == mark) ++start;
  }
  start = input.find_first_not_of(" \t\r\n", start);
  if ((start == std::string_view::npos || input[start] != '{') && !isEmpty(answer)) std::abort();
  for (const TopRanking& top : answer.topRanking) {
    if (!top.first.empty()) std::abort();
  }
  (void)answer.isRefused();
  (void)RankingData::readNumber(answer.nowRank);
  (void)RankingData::readNumber(answer.oldRank);
  for (size_t i = 0; i < 4; ++i)
    (void)answer.topRound(i);

  RankingData again = answer;
  HttpHandler::parse(input, again);
  if (again.status != answer.status || again.nowRank != answer.nowRank ||
      again.oldRank != answer.oldRank || again.topRanking.size() != 2 * answer.topRanking.size())
    std::abort();
  return 0;
}
