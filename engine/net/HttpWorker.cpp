/*
 * Drives all transfers of one worker from a single loop around a libcurl multi handle. submit()
 * queues a job under the mutex and wakes the loop, start() turns it into an easy handle owned by a
 * Transfer, and finishDone() collects ended transfers and passes them to complete(), which builds
 * the answer. Only incoming_ and stopping_ cross threads under the lock; transfers_ needs none,
 * because the destructor touches it only after the join.
 */
#include "engine/net/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// How long the worker sleeps at most when nothing happens; libcurl shortens
// it for its own timers and a submit or a stop wakes it at once.
constexpr int kPollMillis = 1000;
// A day is 86,400,000 milliseconds, which still fits a 32-bit long.
constexpr double kMaxTimeoutSeconds = 86400.0;
// Loopback never goes through a proxy a user may have configured.
constexpr const char* kNoProxyHosts = "localhost,127.0.0.1,::1";

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The negated test also catches NaN, which fails every comparison. Rounding up matters for tiny
// values: 0.0001 seconds becomes 1 ms, whereas 0 would make libcurl use its own default instead of
// a limit.
long toMillis(double seconds, double fallback, const char* what) {
  if (!(seconds > 0.0)) {
    logWarning(std::string("http: ") + what + " time-out must be above 0 seconds; using " +
               std::to_string(fallback));
    seconds = fallback;
  }
  return static_cast<long>(std::ceil(std::min(seconds, kMaxTimeoutSeconds) * 1000.0));
}

CURLM* asMulti(void* handle) {
  return static_cast<CURLM*>(handle);
}

}  // namespace

// libcurl keeps raw pointers to this object and its error buffer, so it lives behind a unique_ptr
// and its address stays fixed. Its easy handle must leave the multi handle before the destructor
// cleans it up.
struct HttpWorker::Transfer {
  HttpJob job;
  CURL* easy = nullptr;
  std::string body;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Comparing with the room left avoids an overflowing sum, and the body never exceeds the
    // limit, so the subtraction cannot wrap. With a limit of 1000 and 900 held, 100 more bytes fit
    // and 101 do not.
    if (bytes > self->job.request.maxBodyBytes - self->body.size()) {
      self->tooLarge = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    self->body.append(data, bytes);
    return bytes;
  }
};

HttpWorker::HttpWorker() {
  initCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) {
    logError("http: the transfer engine could not start; every request will fail");
    return;
  }
  thread_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
  if (!multi_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // A wakeup sent while the loop is not yet polling is remembered and ends its next poll at once,
  // so the stop is not missed.
  curl_multi_wakeup(asMulti(multi_));
  thread_.join();
  // Handles are detached first, then cleaned up with their transfers, and the multi handle goes
  // last, the order libcurl asks for.
  for (auto& transfer : transfers_)
    curl_multi_remove_handle(asMulti(multi_), transfer->easy);
  transfers_.clear();
  incoming_.clear();
  curl_multi_cleanup(asMulti(multi_));
}

void HttpWorker::submit(HttpJob job) {
  if (!multi_) {
    job.complete(HttpResponse{false, 0, {}, "the transfer engine could not start"});
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  curl_multi_wakeup(asMulti(multi_));
}

void HttpWorker::run() {
  while (true) {
    std::vector<HttpJob> fresh;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      // Swapping keeps the lock short, and no `complete` runs while it is held.
      fresh.swap(incoming_);
    }
    for (HttpJob& job : fresh)
      start(std::move(job));
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    finishDone();
    curl_multi_poll(asMulti(multi_), nullptr, 0, kPollMillis, nullptr);
  }
}

void HttpWorker::start(HttpJob job) {
  auto transfer = std::make_unique<Transfer>();
  transfer->job = std::move(job);
  transfer->easy = curl_easy_init();
  if (!transfer->easy) {
    transfer->job.complete(HttpResponse{false, 0, {}, "no transfer handle could be made"});
    return;
  }
  const HttpRequest& request = transfer->job.request;
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; its 3xx status reaches the caller as an ordinary answer.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for time-outs, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxyHosts);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "zentrel/" ZENTREL_VERSION);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   toMillis(request.connectTimeoutSeconds,
                            HttpRequest::kDefaultConnectTimeoutSeconds, "connect"));
  curl_easy_setopt(
      easy, CURLOPT_TIMEOUT_MS,
      toMillis(request.totalTimeoutSeconds, HttpRequest::kDefaultTotalTimeoutSeconds, "total"));
  // To libcurl 0 means no limit, so that case is left to write(). This option stops a body whose
  // announced length is too large, while write() catches one that only proves too large as it
  // arrives.
  if (request.maxBodyBytes > 0)
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  const CURLMcode added = curl_multi_add_handle(asMulti(multi_), easy);
  if (added != CURLM_OK) {
    transfer->job.complete(HttpResponse{false, 0, {}, curl_multi_strerror(added)});
    return;
  }
  transfers_.push_back(std::move(transfer));
}

void HttpWorker::finishDone() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    // The message is no longer valid once its handle is removed, so handle and result are read out
    // beforehand.
    const CURLcode code = message->data.result;
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [easy](const auto& transfer) { return transfer->easy == easy; });
    if (it == transfers_.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(*it);
    transfers_.erase(it);
    curl_multi_remove_handle(asMulti(multi_), easy);
    complete(*transfer, code);
  }
}

void HttpWorker::complete(Transfer& transfer, int code) {
  HttpResponse response;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
  const auto result = static_cast<CURLcode>(code);
  if (result == CURLE_OK) {
    response.succeeded = true;
    response.body = std::move(transfer.body);
  } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    response.error =
        "answer larger than " + std::to_string(transfer.job.request.maxBodyBytes) + " bytes";
  } else {
    response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
  }
  transfer.job.complete(std::move(response));
}

}  // namespace engine
