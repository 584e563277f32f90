/*
 * Reports the round reached to the ranking server and fetches the player's ranking from it. Both
 * public requests build a URL, send it through doHttpRequest and pass the response to checkError,
 * which logs the failure and shows the alert. Only the ranking answer is parsed, into a
 * RankingData local to the response handler, so a caller must copy what it wants to keep before
 * its callback returns. The address and the timeouts are read from Settings for each request.
 */
#include "arena/HttpHandler.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/UrlEscape.h"
#include "frame/Settings.h"
#include "frame/ZTNative.h"

namespace {

constexpr const char* kServerUrlKey = "ranking_server_url";
constexpr const char* kConnectTimeoutKey = "http_connect_timeout_seconds";
constexpr const char* kTotalTimeoutKey = "http_total_timeout_seconds";

constexpr const char* kAlertTitle = "エラー";
constexpr const char* kAlertButton = "OK";
constexpr const char* kNoConnectionMessage = "ネットワーク接続がありません。";
constexpr const char* kServerErrorMessage =
    "サーバー内部エラーのためデータを取得出来ませんでした。";
constexpr long kServerErrorStatus = 500;

std::string serverUrl() {
  std::string base = Settings::getInstance().getString(kServerUrlKey);
  // The paths added later begin with a slash, so all trailing ones are dropped here to avoid
  // doubling them.
  while (!base.empty() && base.back() == '/')
    base.pop_back();
  if (base.empty()) engine::logWarning("ranking: no server address is set (ranking_server_url)");
  return base;
}

// The text of a string member; empty, with a log line, for another kind.
std::string stringMember(const rapidjson::Value& object, const char* name) {
  // FindMember needs an object, so callers check IsObject first. A missing member gives an empty
  // text without a log line.
  auto member = object.FindMember(name);
  if (member == object.MemberEnd()) return "";
  if (!member->value.IsString()) {
    engine::logWarning(std::string("ranking: answer member \"") + name +
                       "\" is not a string; read as empty");
    return "";
  }
  // Passing the length keeps a text whole even if it contains a zero character.
  return std::string(member->value.GetString(), member->value.GetStringLength());
}

void readTopRanking(const rapidjson::Value& document, RankingData& data) {
  auto top = document.FindMember("top_ranking");
  if (top == document.MemberEnd()) return;
  if (!top->value.IsArray()) {
    engine::logWarning("ranking: answer member \"top_ranking\" is not an array; ignored");
    return;
  }
  for (const rapidjson::Value& element : top->value.GetArray()) {
    // Unusable elements are skipped and not replaced by a blank: if the second of three has no
    // "count", the third becomes entry 1. A count that is not a string still adds an entry, with
    // empty text.
    if (!element.IsObject() || !element.HasMember("count")) continue;
    data.topRanking.push_back(TopRanking{"", stringMember(element, "count")});
  }
}

}  // namespace

// User id and product key are percent-encoded so that a character such as '&' in them cannot split
// the query; round and time are plain numbers.
std::string HttpHandler::createSpBattleDataUrl(int round) {
  return serverUrl() + "/cgi-bin/sp_btl/add.cgi?u=" + engine::percentEncode(ZTNative::getUserId()) +
         "&a=" + engine::percentEncode(kProductKey) + "&c=" + std::to_string(round) +
         "&t=" + std::to_string(engine::Clock::current().nowSeconds());
}

std::string HttpHandler::createRankingDataUrl() {
  return serverUrl() + "/" + engine::percentEncode(kProductKey) + "/" +
         engine::percentEncode(ZTNative::getUserId()) + ".json";
}

// Each timeout falls back to the HTTP client's default when its setting is absent.
void HttpHandler::doHttpRequest(const std::string& url, HttpCallback callback) {
  const Settings& settings = Settings::getInstance();
  engine::HttpRequest request;
  request.url = url;
  request.connectTimeoutSeconds =
      settings.getDouble(kConnectTimeoutKey, engine::HttpRequest::kDefaultConnectTimeoutSeconds);
  request.totalTimeoutSeconds =
      settings.getDouble(kTotalTimeoutKey, engine::HttpRequest::kDefaultTotalTimeoutSeconds);
  engine::HttpClient::getInstance().get(std::move(request), std::move(callback));
}

// Returns false for a request that did not succeed and for status 500, having already told the
// player, so callers simply stop. Every other status passes.
bool HttpHandler::checkError(const engine::HttpResponse& response) {
  if (!response.succeeded) {
    engine::logWarning("ranking: request failed: " + response.error);
    ZTNative::showAlert(kAlertTitle, kNoConnectionMessage, kAlertButton);
    return false;
  }
  if (response.status == kServerErrorStatus) {
    engine::logWarning("ranking: the server answered 500");
    ZTNative::showAlert(kAlertTitle, kServerErrorMessage, kAlertButton);
    return false;
  }
  return true;
}

// The response is only checked for errors; its body is not read and the caller gets no notice.
void HttpHandler::sendSpBattleData(int round) {
  doHttpRequest(
      createSpBattleDataUrl(round),
      [](engine::HttpClient&, const engine::HttpResponse& response) { checkError(response); });
}

// The callback has three outcomes. After a failed check it is not called at all, an empty body
// calls it with null, and any other body calls it with a RankingData. That data is also passed
// when parsing failed, and its members are then as a new RankingData has them.
void HttpHandler::receiveRankingData(RankingCallback callback) {
  doHttpRequest(
      createRankingDataUrl(),
      [callback = std::move(callback)](engine::HttpClient&, const engine::HttpResponse& response) {
        if (!checkError(response)) return;
        RankingData data;
        if (response.body.empty()) {
          if (callback) callback(nullptr);
          return;
        }
        parse(response.body, data);
        if (callback) callback(&data);
      });
}

// Leaves data untouched unless the answer is a JSON object. The texts are copied into std::string,
// since the document and its storage go when this returns.
void HttpHandler::parse(std::string_view json, RankingData& data) {
  rapidjson::Document document;
  // Iterative: a deeply nested answer cannot exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (document.HasParseError()) {
    engine::logWarning(std::string("ranking: answer is not JSON (") +
                       rapidjson::GetParseError_En(document.GetParseError()) + ")");
    return;
  }
  if (!document.IsObject()) {
    engine::logWarning("ranking: answer is not a JSON object");
    return;
  }
  data.status = stringMember(document, "status");
  data.nowRank = stringMember(document, "now_rank");
  data.oldRank = stringMember(document, "old_rank");
  readTopRanking(document, data);
}
