// Load on the ranking server over loopback: 256 keep-alive clients, each
// sending nine ranking requests to one report, against each backend (SQLite
// in a temporary folder, and a redis-server of its own when installed, with
// four I/O threads).
//
// After one second of unmeasured warm-up, two runs per backend, both bounded
// in time and in requests:
//   open    every client sends on a fixed schedule so that together they
//           offer --rate requests/s; latency is counted from the scheduled
//           send, so a stalled server is not hidden by clients that wait;
//   closed  every client sends its next request as soon as the last one is
//           answered: the most the server gives.
// Then the store is read back: every report sent must be counted in it.
//
//   ranking_load_bench [--seconds S] [--clients N] [--players P] [--rate R]
//                      [--backend sqlite|redis|both]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "server/RankingServer.h"
#include "server/RankingStore.h"
#include "server/RedisProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// Redis runs its commands on one thread; with hundreds of clients the socket
// reads and writes are most of its work, which these threads share.
constexpr int kRedisIoThreads = 4;

struct Settings {
  double seconds = 5;
  int clients = 256;
  int players = 10000;
  double rate = 20000;
  std::string backend = "both";
  int64_t maxRequestsPerClient = 1000000;
};

struct RunResult {
  int64_t requests = 0, reports = 0, failures = 0;
  double seconds = 0;
  std::vector<double> latenciesMs;        // every request
  std::vector<double> reportLatenciesMs;  // the reports among them
};

std::string playerName(int i) {
  return "bench-player-" + std::to_string(i);
}

std::string reportPath(int player, int64_t round) {
  auto now = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  return "/cgi-bin/sp_btl/add.cgi?u=" + playerName(player) +
         "&a=zentrelapp&c=" + std::to_string(round) + "&t=" + std::to_string(now);
}

// A plain keep-alive HTTP/1.1 client: one connection, one request at a
// time, so that the load measures the server and not a client library.
class LeanClient {
 public:
  explicit LeanClient(int port) : port_(port) {}
  ~LeanClient() { disconnect(); }
  LeanClient(const LeanClient&) = delete;
  LeanClient& operator=(const LeanClient&) = delete;

  // The status of the answer to GET path; 0 when the exchange failed.
  int get(const std::string& path) {
    if (sock_ < 0 && !connect()) return 0;
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(sock_, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
      disconnect();
      return 0;
    }
    int status = readAnswer();
    if (status == 0) disconnect();
    return status;
  }

 private:
  bool connect() {
    sock_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    int one = 1;
    ::setsockopt(sock_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    timeval timeout{10, 0};
    ::setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    if (::connect(sock_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      disconnect();
      return false;
    }
    buffer_.clear();
    return true;
  }

  void disconnect() {
    if (sock_ >= 0) ::close(sock_);
    sock_ = -1;
  }

  bool fill() {
    char chunk[4096];
    ssize_t got = ::recv(sock_, chunk, sizeof(chunk), 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
  }

  // Reads one answer: the head up to the blank line, then Content-Length
  // bytes of body.
  int readAnswer() {
    size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return 0;
    }
    if (buffer_.compare(0, 9, "HTTP/1.1 ") != 0) return 0;
    int status = std::atoi(buffer_.c_str() + 9);
    size_t length = 0;
    size_t field = buffer_.find("Content-Length: ");
    if (field != std::string::npos && field < headEnd) {
      length = std::strtoul(buffer_.c_str() + field + 16, nullptr, 10);
    }
    size_t total = headEnd + 4 + length;
    while (buffer_.size() < total) {
      if (!fill()) return 0;
    }
    buffer_.erase(0, total);
    return status;
  }

  int port_;
  int sock_ = -1;
  std::string buffer_;
};

// One client's share of a run. interval 0 = closed loop.
void runClient(int port, int id, const Settings& settings, Clock::duration interval,
               Clock::time_point start, Clock::time_point end, RunResult* out) {
  LeanClient client(port);
  std::mt19937 random(static_cast<uint32_t>(id * 7919 + 1));
  out->latenciesMs.reserve(1 << 16);
  // Spread the clients' schedules over one interval.
  Clock::time_point next = start + interval * id / std::max(1, settings.clients);
  for (int64_t i = 0; i < settings.maxRequestsPerClient; ++i) {
    // A server that falls behind the schedule does not stretch the run.
    if (Clock::now() >= end || (interval.count() > 0 && next >= end)) break;
    if (interval.count() > 0) std::this_thread::sleep_until(next);
    Clock::time_point sent = interval.count() > 0 ? next : Clock::now();
    int player = static_cast<int>(random() % settings.players);
    bool isReport = i % 10 == 9;
    std::string path = isReport ? reportPath(player, 1 + random() % 1000000)
                                : "/zentrelapp/" + playerName(player) + ".json";
    int status = client.get(path);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    out->latenciesMs.push_back(ms);
    if (isReport) out->reportLatenciesMs.push_back(ms);
    ++out->requests;
    if (isReport) ++out->reports;
    if (status != 200) ++out->failures;
    next += interval;
  }
}

RunResult run(int port, const Settings& settings, double rate, double seconds) {
  std::vector<RunResult> parts(settings.clients);
  std::vector<std::thread> threads;
  Clock::duration interval{0};
  if (rate > 0) {
    interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(settings.clients / rate));
  }
  Clock::time_point start = Clock::now() + std::chrono::milliseconds(200);
  Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int c = 0; c < settings.clients; ++c) {
    threads.emplace_back(runClient, port, c, std::cref(settings), interval, start, end, &parts[c]);
  }
  for (std::thread& t : threads)
    t.join();
  RunResult total;
  total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (RunResult& part : parts) {
    total.requests += part.requests;
    total.reports += part.reports;
    total.failures += part.failures;
    total.latenciesMs.insert(total.latenciesMs.end(), part.latenciesMs.begin(),
                             part.latenciesMs.end());
    total.reportLatenciesMs.insert(total.reportLatenciesMs.end(), part.reportLatenciesMs.begin(),
                                   part.reportLatenciesMs.end());
  }
  return total;
}

double percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
  std::nth_element(values.begin(), values.begin() + index, values.end());
  return values[index];
}

void print(const char* backend, const char* mode, RunResult& result) {
  double p50 = percentile(result.latenciesMs, 0.50);
  double p99 = percentile(result.latenciesMs, 0.99);
  double max = result.latenciesMs.empty()
                   ? 0
                   : *std::max_element(result.latenciesMs.begin(), result.latenciesMs.end());
  double reportP99 = percentile(result.reportLatenciesMs, 0.99);
  std::printf(
      "%-7s %-6s %8lld requests %5.2f s %7.0f req/s  p50 %6.2f ms  p99 %6.2f ms  "
      "max %7.2f ms  (reports p99 %6.2f ms)  failures %lld\n",
      backend, mode, static_cast<long long>(result.requests), result.seconds,
      result.requests / result.seconds, p50, p99, max, reportP99,
      static_cast<long long>(result.failures));
  std::fflush(stdout);
}

// Preloads every player with one report, runs both loads and checks the
// store. False when anything failed.
bool runBackend(const char* name, const ranking::ServerOptions& base, const Settings& settings) {
  ranking::ServerOptions options = base;
  options.threads = settings.clients + 16;
  std::string error;
  auto server = ranking::RankingServer::start(options, &error);
  if (!server) {
    std::printf("%-7s cannot start: %s\n", name, error.c_str());
    return false;
  }
  int64_t sent = 0;
  {
    LeanClient client(server->port());
    for (int p = 0; p < settings.players; ++p) {
      if (client.get(reportPath(p, 1 + p % 5000)) != 200) {
        std::printf("%-7s preload failed\n", name);
        return false;
      }
      ++sent;
    }
  }
  // Unmeasured: every client connects, and the server opens its workers'
  // store connections.
  RunResult warmUp = run(server->port(), settings, settings.rate, 1.0);
  sent += warmUp.reports;
  RunResult open = run(server->port(), settings, settings.rate, settings.seconds);
  print(name, "open", open);
  RunResult closed = run(server->port(), settings, 0, settings.seconds);
  print(name, "closed", closed);
  sent += open.reports + closed.reports;
  auto totals = server->store().totals(&error);
  server->stop();
  if (!totals) {
    std::printf("%-7s cannot read the store: %s\n", name, error.c_str());
    return false;
  }
  bool complete = totals->reports == sent && totals->players == settings.players;
  std::printf("%-7s store: %lld players, %lld reports stored of %lld sent: %s\n", name,
              static_cast<long long>(totals->players), static_cast<long long>(totals->reports),
              static_cast<long long>(sent), complete ? "all kept" : "MISSING REPORTS");
  return complete && open.failures == 0 && closed.failures == 0;
}

bool parseSettings(int argc, char** argv, Settings* settings) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    std::string value = argv[i + 1];
    if (key == "--seconds")
      settings->seconds = std::clamp(std::stod(value), 0.5, 120.0);
    else if (key == "--clients")
      settings->clients = std::clamp(std::stoi(value), 1, 1024);
    else if (key == "--players")
      settings->players = std::clamp(std::stoi(value), 1, 1000000);
    else if (key == "--rate")
      settings->rate = std::clamp(std::stod(value), 1.0, 1e6);
    else if (key == "--backend")
      settings->backend = value;
    else
      return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parseSettings(argc, argv, &settings)) {
    std::fprintf(stderr,
                 "usage: ranking_load_bench [--seconds S] [--clients N] [--players P] "
                 "[--rate R] [--backend sqlite|redis|both]\n");
    return 2;
  }
  engine::setLogSink([](engine::LogLevel level, std::string_view line) {
    if (level != engine::LogLevel::Info)
      std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
  });
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zentrel-ranking-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::string root = pattern;
  std::printf("%d clients, 9 fetches to 1 report, %d players, %.1f s per run, open rate %.0f/s\n",
              settings.clients, settings.players, settings.seconds, settings.rate);

  bool ok = true;
  if (settings.backend == "sqlite" || settings.backend == "both") {
    ranking::ServerOptions options;
    options.dataDir = root + "/sqlite";
    ok = runBackend("sqlite", options, settings) && ok;
  }
  if (settings.backend == "redis" || settings.backend == "both") {
    RedisProcess redis;
    std::string error;
    if (!RedisProcess::installed()) {
      std::printf("redis   skipped: redis-server is not installed\n");
    } else if (!redis.start(root, &error, kRedisIoThreads)) {
      std::printf("redis   skipped: %s\n", error.c_str());
    } else {
      ranking::ServerOptions options;
      options.redis = redis.address();
      ok = runBackend("redis", options, settings) && ok;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return ok ? 0 : 1;
}
