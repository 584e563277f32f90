// One GET request for the HTTP client and the answer it gets.
//
// A request carries its own limits: the time allowed to connect, the time
// allowed for the whole transfer (connecting included), and the largest body
// it accepts. The client replaces a time-out that is not a positive number by
// the default below, and caps one at a day.
//
// The answer: `succeeded` is false when no HTTP answer arrived in full (no
// connection, a time-out, a transport fault, a body over the limit, an
// address that is not http or https); `error` then says why. Any HTTP status
// an answer carries, 404 and 500 included, counts as succeeded: what a status
// means is for the caller to judge.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct HttpRequest {
  static constexpr double kDefaultConnectTimeoutSeconds = 5.0;
  static constexpr double kDefaultTotalTimeoutSeconds = 15.0;
  static constexpr size_t kDefaultMaxBodyBytes = 1024 * 1024;

  std::string url;
  double connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
  double totalTimeoutSeconds = kDefaultTotalTimeoutSeconds;
  size_t maxBodyBytes = kDefaultMaxBodyBytes;  // 0 accepts only an empty body
};

struct HttpResponse {
  bool succeeded = false;
  long status = 0;  // the HTTP status; 0 when no answer arrived
  std::string body;
  std::string error;  // empty when succeeded
};

}  // namespace engine
