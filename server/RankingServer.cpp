#include "server/RankingServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "server/RankingRequest.h"
#include "server/RankingStore.h"
#include "server/RankingWeek.h"

namespace ranking {
namespace {

// A device clock further than this from the server's makes a report uncounted.
constexpr int64_t kClockTolerance = 3600;
constexpr int kListenBacklog = 1024;

// The packaged library listens with a backlog of 5, which drops connection
// attempts when many clients arrive at once; Linux lets a listening socket
// be given a larger backlog by calling listen again.
class HttpServer : public httplib::Server {
 public:
  void widenBacklog() { ::listen(svr_sock_, kListenBacklog); }
};

// A request target cut down to printable ASCII for a log line.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 160))
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > 160) out += "...";
  return out;
}

void answer(httplib::Response& res, int status, const std::string& body,
            const char* type = "text/plain") {
  res.status = status;
  res.set_content(body, type);
}

}  // namespace

struct RankingServer::Impl {
  ServerOptions options;
  std::unique_ptr<RankingStore> store;
  HttpServer http;
  std::thread thread;
  int port = 0;
  std::atomic<bool> listenEnded{false};
  std::mutex stopMutex;
  bool stopped = false;

  int64_t now() const {
    if (options.clock) return options.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    // The body of a GET is never read, so one left on a kept-alive connection
    // would be taken for the next request: refuse it and close.
    if (req.has_header("Transfer-Encoding") ||
        (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0")) {
      res.set_header("Connection", "close");
      refuse(req, res, "request with a body");
      return;
    }
    RankingRequest request = parseRankingRequest(req.method, req.target);
    switch (request.kind) {
      case RankingRequest::Kind::Report: report(request, res); return;
      case RankingRequest::Kind::Ranking: ranking(request, res); return;
      case RankingRequest::Kind::BadRequest: refuse(req, res, request.reason); return;
      case RankingRequest::Kind::NotFound: answer(res, 404, "Not Found\n"); return;
      case RankingRequest::Kind::MethodNotAllowed:
        res.set_header("Allow", "GET");
        answer(res, 405, "Method Not Allowed\n");
        return;
    }
  }

  void refuse(const httplib::Request& req, httplib::Response& res, const std::string& reason) {
    engine::logWarning("ranking: refused " + printable(req.method) + " " + printable(req.target) +
                       ": " + reason);
    answer(res, 400, "Bad Request: " + reason + "\n");
  }

  void report(const RankingRequest& request, httplib::Response& res) {
    int64_t serverTime = now();
    Report record;
    record.user = request.user;
    record.round = request.round;
    record.week = weekOf(serverTime);
    record.receivedAt = serverTime;
    record.wrongClock = request.deviceTime < serverTime - kClockTolerance ||
                        request.deviceTime > serverTime + kClockTolerance;
    std::string error;
    if (!store->addReport(record, &error)) return storeFailed(res, error);
    answer(res, 200, "OK");
  }

  void ranking(const RankingRequest& request, httplib::Response& res) {
    std::string error;
    std::optional<RankingAnswer> standing = store->ranking(request.user, weekOf(now()), &error);
    if (!standing) return storeFailed(res, error);
    answer(res, 200, rankingJson(*standing), "application/json");
  }

  // 500 is the one status the game's client shows as a server fault.
  static void storeFailed(httplib::Response& res, const std::string& error) {
    engine::logError("ranking: store failed: " + error);
    answer(res, 500, "Internal Server Error\n");
  }

  void configure(int threads) {
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      handle(req, res);
      return httplib::Server::HandlerResponse::Handled;
    });
    // The library's own refusals (an over-long request line or headers)
    // become a plain 400 like every other bad request; answers made above
    // keep their body.
    httplib::Server::HandlerWithResponse plainRefusal = [](const httplib::Request&,
                                                           httplib::Response& res) {
      if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
      res.status = 400;
      res.set_content("Bad Request\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    };
    http.set_error_handler(plainRefusal);
    // The library takes ownership of the queue it is handed.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The library's default shares the port (SO_REUSEPORT), so a second
    // server on a busy port would start and take half its connections;
    // SO_REUSEADDR alone only allows a quick restart.
    http.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1000000);
    http.set_keep_alive_timeout(1);
  }
};

std::unique_ptr<RankingServer> RankingServer::start(const ServerOptions& options,
                                                    std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->store = openRankingStore(options.dataDir, options.redis, error);
  if (!impl->store) return nullptr;
  impl->configure(options.threads > 0 ? options.threads : ServerOptions::kDefaultThreads);

  if (options.port == 0) {
    impl->port = impl->http.bind_to_any_port(options.host);
  } else if (impl->http.bind_to_port(options.host, options.port)) {
    impl->port = options.port;
  }
  if (impl->port <= 0) {
    *error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
    return nullptr;
  }
  impl->http.widenBacklog();
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] {
    raw->http.listen_after_bind();
    raw->listenEnded = true;
  });
  // stop() only reaches a server that has begun listening.
  while (!impl->http.is_running() && !impl->listenEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto server = std::unique_ptr<RankingServer>(new RankingServer(std::move(impl)));
  if (!server->impl_->http.is_running()) {
    *error = "the HTTP server did not start";
    server->stop();
    return nullptr;
  }
  engine::logInfo("ranking: serving " + server->baseUrl() + " from " +
                  server->impl_->store->describe());
  return server;
}

RankingServer::RankingServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RankingServer::~RankingServer() {
  stop();
}

int RankingServer::port() const {
  return impl_->port;
}

std::string RankingServer::baseUrl() const {
  std::string host = impl_->options.host;
  if (host.empty() || host == "0.0.0.0") host = "127.0.0.1";
  if (host == "::") host = "::1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(impl_->port);
}

RankingStore& RankingServer::store() {
  return *impl_->store;
}

void RankingServer::stop() {
  std::lock_guard<std::mutex> lock(impl_->stopMutex);
  if (impl_->stopped) return;
  impl_->stopped = true;
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->store.reset();
}

}  // namespace ranking
