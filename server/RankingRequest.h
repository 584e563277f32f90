// Reading one request of the game's ranking client from its method and
// request target (path and query exactly as sent), without sockets, so that
// any bytes can be tried on it.
//
// Accepted forms (nothing is percent-decoded; the client never encodes):
//   GET /cgi-bin/sp_btl/add.cgi?u=U&a=zentrelapp&c=ROUND&t=DEVICE_TIME
//       the four parameters exactly once each, in any order, no others;
//   GET /zentrelapp/U.json   with no query.
// U is 1 to 64 ASCII letters, digits or "-"; ROUND is decimal 0 ... 10^9;
// DEVICE_TIME is a decimal 64-bit integer, optionally negative. A target
// longer than kMaxTargetLength is refused whatever it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ranking {

inline constexpr std::string_view kProductKey = "zentrelapp";
inline constexpr std::string_view kReportPath = "/cgi-bin/sp_btl/add.cgi";
inline constexpr size_t kMaxTargetLength = 2048;
inline constexpr size_t kMaxUserLength = 64;
inline constexpr int64_t kMaxRound = 1000000000;

struct RankingRequest {
  enum class Kind {
    Report,            // user, round, deviceTime are set
    Ranking,           // user is set
    BadRequest,        // 400; reason says why
    NotFound,          // 404
    MethodNotAllowed,  // 405: a known path with another method than GET
  };
  Kind kind = Kind::BadRequest;
  std::string user;
  int64_t round = 0;
  int64_t deviceTime = 0;
  std::string reason;  // for BadRequest, a short English line for the log
};

RankingRequest parseRankingRequest(std::string_view method, std::string_view target);

bool isValidUserId(std::string_view user);

}  // namespace ranking
