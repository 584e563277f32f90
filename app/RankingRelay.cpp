#include "RankingRelay.h"

#include <httplib.h>

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// Handlers and the serving thread hold raw references to this object, so it stays on the heap at
// one address while its ownership moves into the RankingRelay.
struct RankingRelay::Parts {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::vector<RecordedAnswer> given;                           // guarded by mutex
  std::map<std::string, std::deque<RecordedAnswer>> recorded;  // guarded by mutex
  bool reportedMissing = false;                                // guarded by mutex
  // forward(): the real server's origin and the path its address carries.
  std::string origin;
  std::string prefix;
};

namespace {

// Splits "http://host:port/path" into the origin and the path ("" for none).
bool splitBase(const std::string& base, std::string& origin, std::string& prefix) {
  const size_t scheme = base.find("://");
  if (scheme == std::string::npos) return false;
  const std::string schemeName = base.substr(0, scheme);
  if (schemeName != "http" && schemeName != "https") return false;
  const size_t path = base.find('/', scheme + 3);
  origin = base.substr(0, path);
  prefix = path == std::string::npos ? "" : base.substr(path);
  while (!prefix.empty() && prefix.back() == '/')
    prefix.pop_back();
  return origin.size() > scheme + 3;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must have released it
// first.
void keep(RankingRelay::Parts& parts, const httplib::Request& request,
          httplib::Response& response) {
  std::lock_guard<std::mutex> lock(parts.mutex);
  parts.given.push_back({request.target, response.status, response.body});
}

void forwardOne(RankingRelay::Parts& parts, const httplib::Request& request,
                httplib::Response& response) {
  // A client per request, so handlers running at the same time share no connection.
  httplib::Client client(parts.origin);
  client.set_connection_timeout(5);
  client.set_read_timeout(15);
  httplib::Result result = client.Get(parts.prefix + request.target);
  if (result) {
    response.status = result->status;
    response.body = result->body;
  } else {
    response.status = 502;
    response.body.clear();
  }
  response.set_header("Content-Type", "application/json");
  keep(parts, request, response);
}

void replayOne(RankingRelay::Parts& parts, const httplib::Request& request,
               httplib::Response& response) {
  // The lookup and the removal happen under one lock, so two simultaneous requests for a target
  // cannot take the same answer.
  std::unique_lock<std::mutex> lock(parts.mutex);
  auto it = parts.recorded.find(request.target);
  if (it == parts.recorded.end() || it->second.empty()) {
    if (!parts.reportedMissing) {
      parts.reportedMissing = true;
      std::printf("replay: the record has no ranking answer for %s; the run left the record\n",
                  request.target.c_str());
      std::fflush(stdout);
    }
    response.status = 503;
    // keep() locks the mutex again, so it must be free here.
    lock.unlock();
    keep(parts, request, response);
    return;
  }
  RecordedAnswer answer = std::move(it->second.front());
  it->second.pop_front();
  lock.unlock();
  response.status = answer.status;
  response.body = std::move(answer.body);
  response.set_header("Content-Type", "application/json");
  keep(parts, request, response);
}

bool listen(RankingRelay::Parts& parts, std::string* why) {
  // One request per connection: the game's client keeps its connections
  // open, and stopping the relay would otherwise wait out their keep-alive.
  parts.server.set_keep_alive_max_count(1);
  parts.port = parts.server.bind_to_any_port("127.0.0.1");
  if (parts.port <= 0) {
    if (why) *why = "no loopback port for the ranking relay";
    return false;
  }
  // Bound already: connections wait in the backlog until the thread accepts.
  parts.thread = std::thread([&parts] { parts.server.listen_after_bind(); });
  return true;
}

}  // namespace

std::unique_ptr<RankingRelay> RankingRelay::forward(const std::string& upstream, std::string* why) {
  auto parts = std::make_unique<Parts>();
  if (!splitBase(upstream, parts->origin, parts->prefix)) {
    if (why) *why = "the ranking address " + upstream + " cannot be relayed";
    return nullptr;
  }
  Parts* raw = parts.get();
  parts->server.Get(".*", [raw](const httplib::Request& request, httplib::Response& response) {
    forwardOne(*raw, request, response);
  });
  if (!listen(*parts, why)) return nullptr;
  return std::unique_ptr<RankingRelay>(new RankingRelay(std::move(parts)));
}

std::unique_ptr<RankingRelay> RankingRelay::replay(std::vector<RecordedAnswer> answers,
                                                   std::string* why) {
  auto parts = std::make_unique<Parts>();
  for (RecordedAnswer& answer : answers)
    parts->recorded[answer.target].push_back(std::move(answer));
  Parts* raw = parts.get();
  parts->server.Get(".*", [raw](const httplib::Request& request, httplib::Response& response) {
    replayOne(*raw, request, response);
  });
  if (!listen(*parts, why)) return nullptr;
  return std::unique_ptr<RankingRelay>(new RankingRelay(std::move(parts)));
}

RankingRelay::RankingRelay(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// The join comes before the members are destroyed, because the thread is still using the server
// inside Parts until it ends.
RankingRelay::~RankingRelay() {
  parts_->server.stop();
  if (parts_->thread.joinable()) parts_->thread.join();
}

std::string RankingRelay::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(parts_->port);
}

// Returns a copy made under the lock, so it can be called while requests are still being served.
std::vector<RecordedAnswer> RankingRelay::answers() const {
  std::lock_guard<std::mutex> lock(parts_->mutex);
  return parts_->given;
}
