// The ranking server client: builds the two request addresses, sends them
// through the engine's HTTP client and reads the ranking answer.
//
// The server's base address is the setting "ranking_server_url" (a trailing
// "/" is dropped); every request also takes its connect and total time-outs
// from the settings "http_connect_timeout_seconds" and
// "http_total_timeout_seconds". Values placed in an address (the user id
// above all) are percent-encoded, so no value can change the path or add a
// query parameter. Without a base address a request fails like one that
// found no connection.
//
// Errors the player must see are alerts through the host: a failed
// transfer ("ネットワーク接続がありません。") and HTTP 500 (a server
// error); any other status is an answer. Every callback runs on the main
// thread, and none runs after an error alert. All functions are main thread
// only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "arena/RankingData.h"
#include "engine/net/HttpClient.h"

class HttpHandler {
 public:
  using HttpCallback =
      std::function<void(engine::HttpClient& client, const engine::HttpResponse& response)>;
  // Receives the parsed answer, or null when the answer had no body. The
  // object lives only until the callback returns.
  using RankingCallback = std::function<void(const RankingData* data)>;

  static constexpr const char* kProductKey = "zentrelapp";

  // "/cgi-bin/sp_btl/add.cgi?u=U&a=zentrelapp&c=ROUND&t=NOW" on the server.
  static std::string createSpBattleDataUrl(int round);
  // "/zentrelapp/U.json" on the server.
  static std::string createRankingDataUrl();

  // Sends one GET; callback runs with the answer or the failure.
  static void doHttpRequest(const std::string& url, HttpCallback callback);
  // False after showing the alert for a failed transfer or HTTP 500; true
  // when the answer may be used.
  static bool checkError(const engine::HttpResponse& response);

  // Reports the round reached; the answer is only checked for errors.
  static void sendSpBattleData(int round);
  // Fetches the ranking. After an error alert the callback is not called.
  static void receiveRankingData(RankingCallback callback);

  // Fills data from one JSON document. A text that is not one JSON object
  // leaves data as it was; a member that is missing or not a string reads as
  // empty text; "top_ranking" elements without "count" are skipped.
  static void parse(std::string_view json, RankingData& data);
};
