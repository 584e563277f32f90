// Request targets come from anyone who can reach the ranking server. Any
// bytes must read without fault, and what is accepted must hold only values
// the store can take and read back the same from its plain form. Input:
// "METHOD\nTARGET", or only a target, read as a GET.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/RankingRequest.h"

namespace {

using ranking::RankingRequest;

void check(bool condition) {
  if (!condition) std::abort();
}

std::string plainForm(const RankingRequest& request) {
  if (request.kind == RankingRequest::Kind::Ranking) return "/zentrelapp/" + request.user + ".json";
  return "/cgi-bin/sp_btl/add.cgi?u=" + request.user +
         "&a=zentrelapp&c=" + std::to_string(request.round) +
         "&t=" + std::to_string(request.deviceTime);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view method = "GET";
  if (size_t newline = input.find('\n'); newline != std::string_view::npos) {
    method = input.substr(0, newline);
    input.remove_prefix(newline + 1);
  }
  RankingRequest request = ranking::parseRankingRequest(method, input);
  if (input.size() > ranking::kMaxTargetLength)
    check(request.kind == RankingRequest::Kind::BadRequest);
  if (request.kind == RankingRequest::Kind::BadRequest) check(!request.reason.empty());
  if (request.kind != RankingRequest::Kind::Report &&
      request.kind != RankingRequest::Kind::Ranking) {
    return 0;
  }
  check(method == "GET");
  check(ranking::isValidUserId(request.user));
  check(request.round >= 0 && request.round <= ranking::kMaxRound);
  check(input.find(request.user) != std::string_view::npos);

  RankingRequest again = ranking::parseRankingRequest("GET", plainForm(request));
  check(again.kind == request.kind && again.user == request.user && again.round == request.round &&
        again.deviceTime == request.deviceTime);
  return 0;
}
