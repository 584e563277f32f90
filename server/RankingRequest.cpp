/*
 * Turns a method and a request target into a RankingRequest by strict matching.
 * parseRankingRequest() splits the target at the first "?", picks the kind by path and hands a
 * report's query to parseReport(), which collects the parameters with readQuery() before checking
 * their values. The first fault found ends the work and becomes the reason of a BadRequest.
 */
#include "server/RankingRequest.h"

#include <charconv>
#include <optional>

namespace ranking {
namespace {

constexpr std::string_view kRankingPrefix = "/zentrelapp/";
constexpr std::string_view kRankingSuffix = ".json";

RankingRequest bad(std::string reason) {
  RankingRequest request;
  request.kind = RankingRequest::Kind::BadRequest;
  request.reason = std::move(reason);
  return request;
}

bool isDigits(std::string_view text) {
  // Empty text is no number, so "c=" and a lone "-" are refused.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whole decimal text into an int64; no sign but an optional "-", no spaces.
std::optional<int64_t> parseInteger(std::string_view text, bool allowNegative) {
  std::string_view digits = text;
  if (allowNegative && !digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  // std::from_chars accepts a minus sign by itself, so this check is what refuses "-5" when
  // negatives are not allowed.
  if (!isDigits(digits)) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow is caught here: 9223372036854775808, one above the int64_t maximum, sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The four parameters of a report, each seen at most once.
struct ReportParams {
  // These are views into the caller's target, not copies; what outlives the parse must be copied,
  // as parseReport() does with the user.
  std::optional<std::string_view> user, product, round, time;
};

// Splits "k=v&k=v" into the report's parameters; a duplicate, an unknown key
// or a piece without "=" refuses the whole query.
std::optional<std::string> readQuery(std::string_view query, ReportParams& params) {
  // For "u=a&c=5" the first pass takes "u=a" and the second "c=5", where no "&" remains and the
  // loop ends. An empty query or a trailing "&" leaves an empty piece, which is refused.
  while (true) {
    size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    // Only the first "=" splits, so a further one stays in the value and is left to the value's
    // own check.
    size_t eq = piece.find('=');
    if (eq == std::string_view::npos) return "query piece without '='";
    std::string_view key = piece.substr(0, eq);
    std::string_view value = piece.substr(eq + 1);
    std::optional<std::string_view>* slot = key == "u"   ? &params.user
                                            : key == "a" ? &params.product
                                            : key == "c" ? &params.round
                                            : key == "t" ? &params.time
                                                         : nullptr;
    if (!slot) return "unknown parameter";
    // Tests whether the parameter was seen, not whether it holds text: "u=&u=b" is a duplicate
    // too.
    if (slot->has_value()) return "duplicate parameter";
    *slot = value;
    if (amp == std::string_view::npos) return std::nullopt;
    query.remove_prefix(amp + 1);
  }
}

RankingRequest parseReport(std::string_view query) {
  ReportParams params;
  if (auto fault = readQuery(query, params)) return bad(*fault);
  if (!params.user || !params.product || !params.round || !params.time) {
    return bad("missing parameter");
  }
  if (!isValidUserId(*params.user)) return bad("malformed user id");
  if (*params.product != kProductKey) return bad("unknown product key");
  // kMaxRound has 10 digits, so longer text is refused before parsing, even when leading zeros
  // make it so: "0000000005" passes as 5, but the same with one more zero does not.
  std::optional<int64_t> round =
      params.round->size() <= 10 ? parseInteger(*params.round, false) : std::nullopt;
  if (!round || *round > kMaxRound) return bad("round outside 0 ... 10^9");
  std::optional<int64_t> time = parseInteger(*params.time, true);
  if (!time) return bad("malformed device time");

  RankingRequest request;
  request.kind = RankingRequest::Kind::Report;
  request.user = std::string(*params.user);
  request.round = *round;
  request.deviceTime = *time;
  return request;
}

}  // namespace

bool isValidUserId(std::string_view user) {
  // The length is counted in bytes, which equal characters here because only ASCII passes the loop
  // below.
  if (user.empty() || user.size() > kMaxUserLength) return false;
  for (char c : user) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

RankingRequest parseRankingRequest(std::string_view method, std::string_view target) {
  // Comes before the path is looked at, so an overlong target is a BadRequest even for an unknown
  // path.
  if (target.size() > kMaxTargetLength) return bad("request target too long");
  size_t question = target.find('?');
  std::string_view path = target.substr(0, question);
  bool hasQuery = question != std::string_view::npos;
  std::string_view query = hasQuery ? target.substr(question + 1) : std::string_view();

  bool isReport = path == kReportPath;
  // The size test guarantees that the subtraction which cuts out the user below cannot wrap
  // around.
  bool isRanking = path.size() >= kRankingPrefix.size() + kRankingSuffix.size() &&
                   path.starts_with(kRankingPrefix) && path.ends_with(kRankingSuffix);
  // The path is judged before the method, so a POST to an unknown path is NotFound, not
  // MethodNotAllowed.
  if (!isReport && !isRanking) {
    RankingRequest request;
    request.kind = RankingRequest::Kind::NotFound;
    return request;
  }
  if (method != "GET") {
    RankingRequest request;
    request.kind = RankingRequest::Kind::MethodNotAllowed;
    return request;
  }
  if (isReport) return hasQuery ? parseReport(query) : bad("missing parameter");

  // A bare "?" at the end counts as a query too.
  if (hasQuery) return bad("query on a ranking request");
  std::string_view user = path.substr(kRankingPrefix.size(),
                                      path.size() - kRankingPrefix.size() - kRankingSuffix.size());
  // "/zentrelapp/ab-1.json" gives "ab-1". "/zentrelapp/.json" gives an empty user and
  // "/zentrelapp/a/b.json" gives "a/b"; both are refused here.
  if (!isValidUserId(user)) return bad("malformed user id");
  RankingRequest request;
  request.kind = RankingRequest::Kind::Ranking;
  request.user = std::string(user);
  return request;
}

}  // namespace ranking
