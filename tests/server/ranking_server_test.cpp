// The ranking server over real HTTP on loopback, with its real store, the
// same cases on both backends: SQLite in a fresh folder and a redis-server of
// the test's own. Time is a virtual clock handed to the server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "server/RankingServer.h"
#include "server/RankingStore.h"
#include "server/RankingWeek.h"
#include "server/RedisProcess.h"

namespace {

namespace fs = std::filesystem;

enum class Backend { Sqlite, Redis };

struct Ranking {
  std::string status, nowRank, oldRank;
  std::vector<std::string> top;
  bool operator==(const Ranking&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ranking& r) {
  out << "{status " << r.status << ", now " << r.nowRank << ", old " << r.oldRank << ", top";
  for (const std::string& count : r.top)
    out << " " << count;
  return out << "}";
}

std::string reportPath(const std::string& user, int64_t round, int64_t deviceTime) {
  return "/cgi-bin/sp_btl/add.cgi?u=" + user + "&a=zentrelapp&c=" + std::to_string(round) +
         "&t=" + std::to_string(deviceTime);
}

// Sends bytes as they are and returns the status code of the answer (0 when
// none came), for requests the HTTP client will not make.
int rawStatus(int port, const std::string& bytes) {
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  timeval timeout{5, 0};
  ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  int status = 0;
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size())) {
    char buffer[64] = {};
    ssize_t got = ::recv(sock, buffer, sizeof(buffer) - 1, 0);
    if (got > 12 && std::string_view(buffer, 9) == "HTTP/1.1 ") status = std::atoi(buffer + 9);
  }
  ::close(sock);
  return status;
}

class RankingServerTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zentrel-ranking-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    if (GetParam() == Backend::Redis) {
      if (!RedisProcess::installed()) GTEST_SKIP() << "redis-server is not installed";
      std::string error;
      ASSERT_TRUE(redis_.start(root_, &error)) << error;
    }
    startServer();
  }

  void TearDown() override {
    client_.reset();
    server_.reset();
    redis_.stop();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void startServer() {
    ranking::ServerOptions options;
    options.dataDir = root_ + "/data";
    options.redis = GetParam() == Backend::Redis ? redis_.address() : "";
    options.clock = [this] { return now_.load(); };
    std::string error;
    server_ = ranking::RankingServer::start(options, &error);
    ASSERT_TRUE(server_) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    client_->set_keep_alive(true);
  }

  void restartServer() {
    client_.reset();
    server_.reset();
    startServer();
  }

  ranking::StoreTotals totals() {
    std::string error;
    auto result = server_->store().totals(&error);
    EXPECT_TRUE(result) << error;
    return result.value_or(ranking::StoreTotals{});
  }

  int get(const std::string& path) {
    auto result = client_->Get(path.c_str());
    return result ? result->status : 0;
  }

  // Reports with the device clock right; returns the status.
  int report(const std::string& user, int64_t round) {
    return get(reportPath(user, round, now_.load()));
  }

  Ranking ranking(const std::string& user) {
    Ranking out;
    auto result = client_->Get(("/zentrelapp/" + user + ".json").c_str());
    if (!result) {
      ADD_FAILURE() << "no answer for " << user;
      return out;
    }
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    rapidjson::Document document;
    document.Parse(result->body.c_str());
    bool wellFormed = !document.HasParseError() && document.IsObject() &&
                      document.HasMember("status") && document["status"].IsString() &&
                      document.HasMember("now_rank") && document["now_rank"].IsString() &&
                      document.HasMember("old_rank") && document["old_rank"].IsString() &&
                      document.HasMember("top_ranking") && document["top_ranking"].IsArray();
    if (!wellFormed) {
      ADD_FAILURE() << "malformed answer: " << result->body;
      return out;
    }
    out.status = document["status"].GetString();
    out.nowRank = document["now_rank"].GetString();
    out.oldRank = document["old_rank"].GetString();
    for (const auto& entry : document["top_ranking"].GetArray()) {
      EXPECT_TRUE(entry.IsObject() && entry.HasMember("count") && entry["count"].IsString());
      out.top.push_back(entry["count"].GetString());
    }
    return out;
  }

  static constexpr int64_t kWeek = 450;  // any week; its start is a Sunday 03:00 UTC
  std::atomic<int64_t> now_{ranking::weekStart(kWeek) + 1000};
  std::string root_;
  RedisProcess redis_;
  std::unique_ptr<ranking::RankingServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(RankingServerTest, ReportIsAnsweredOkAndRanked) {
  auto result = client_->Get(reportPath("first-player", 12, now_.load()).c_str());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "OK");
  EXPECT_EQ(ranking("first-player"), (Ranking{"0", "1", "0", {"12"}}));
  EXPECT_EQ(ranking("nobody"), (Ranking{"0", "0", "0", {"12"}}));
  EXPECT_EQ(totals(), (ranking::StoreTotals{1, 1, 0}));
}

TEST_P(RankingServerTest, BadRequestsAreRefusedAndChangeNothing) {
  ASSERT_EQ(report("known", 30), 200);
  const ranking::StoreTotals before = totals();
  const Ranking standing = ranking("known");
  const std::string t = std::to_string(now_.load());
  const std::string ok = "u=known&a=zentrelapp&c=40&t=" + t;
  const std::string add = "/cgi-bin/sp_btl/add.cgi?";
  const std::string badTargets[] = {
      // user id
      add + "u=&a=zentrelapp&c=40&t=" + t,
      add + "u=" + std::string(65, 'k') + "&a=zentrelapp&c=40&t=" + t,
      add + "u=kno%20wn&a=zentrelapp&c=40&t=" + t,
      add + "u=kn_own&a=zentrelapp&c=40&t=" + t,
      add + "u=kn.own&a=zentrelapp&c=40&t=" + t,
      add + "u=kn\xC3\xA4own&a=zentrelapp&c=40&t=" + t,
      "/zentrelapp/.json",
      "/zentrelapp/kn_own.json",
      "/zentrelapp/" + std::string(65, 'k') + ".json",
      // round
      add + "u=known&a=zentrelapp&c=-1&t=" + t,
      add + "u=known&a=zentrelapp&c=1000000001&t=" + t,
      add + "u=known&a=zentrelapp&c=99999999999&t=" + t,
      add + "u=known&a=zentrelapp&c=4e1&t=" + t,
      add + "u=known&a=zentrelapp&c=+40&t=" + t,
      add + "u=known&a=zentrelapp&c=&t=" + t,
      add + "u=known&a=zentrelapp&c=40.0&t=" + t,
      // device time
      add + "u=known&a=zentrelapp&c=40&t=",
      add + "u=known&a=zentrelapp&c=40&t=12ab",
      add + "u=known&a=zentrelapp&c=40&t=99999999999999999999",
      // product key
      add + "u=known&a=other&c=40&t=" + t,
      add + "u=known&a=&c=40&t=" + t,
      // missing, duplicated, unknown, malformed parameters
      add + "u=known&c=40&t=" + t,
      add + "a=zentrelapp&c=40&t=" + t,
      add + "u=known&a=zentrelapp&t=" + t,
      add + "u=known&a=zentrelapp&c=40",
      "/cgi-bin/sp_btl/add.cgi",
      add,
      add + ok + "&u=known",
      add + ok + "&c=41",
      add + ok + "&x=1",
      add + ok + "&",
      add + "&" + ok,
      add + ok + "&c",
      "/zentrelapp/known.json?x=1",
      // over-long targets: ours and the HTTP library's own limit
      add + ok + "&" + std::string(2100, 'p'),
      "/zentrelapp/" + std::string(9000, 'k') + ".json",
  };
  for (const std::string& target : badTargets) {
    EXPECT_EQ(get(target), 400) << target.substr(0, 120);
  }
  // A body on the report, and a header block too large for the library.
  const std::string reportLine = "GET " + add + ok + " HTTP/1.1\r\nHost: x\r\n";
  EXPECT_EQ(rawStatus(server_->port(), reportLine + "Content-Length: 3\r\n\r\nabc"), 400);
  EXPECT_EQ(rawStatus(server_->port(),
                      reportLine + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"),
            400);
  EXPECT_EQ(
      rawStatus(server_->port(), reportLine + "X-Big: " + std::string(9000, 'h') + "\r\n\r\n"),
      400);

  EXPECT_EQ(totals(), before);
  EXPECT_EQ(ranking("known"), standing);
}

TEST_P(RankingServerTest, UnknownPathsAndOtherMethods) {
  for (const char* path : {"/", "/zentrelapp/", "/zentrelapp/known.jsonx", "/index.html",
                           "/cgi-bin/sp_btl/add.cgi/x", "/ZENTRELAPP/known.json"}) {
    EXPECT_EQ(get(path), 404) << path;
  }
  auto posted = client_->Post(reportPath("known", 3, now_.load()).c_str());
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
  EXPECT_EQ(totals(), (ranking::StoreTotals{}));
}

TEST_P(RankingServerTest, BoundaryValuesAreAccepted) {
  const std::string longest(64, 'L');
  EXPECT_EQ(report(longest, 1000000000), 200);
  EXPECT_EQ(report("zero", 0), 200);
  EXPECT_EQ(ranking(longest), (Ranking{"0", "1", "0", {"1000000000", "0"}}));
  EXPECT_EQ(ranking("zero"), (Ranking{"0", "2", "0", {"1000000000", "0"}}));
}

// A device clock off by an hour still counts; one second more does not and
// marks the player's week.
TEST_P(RankingServerTest, WrongDeviceClockIsMarkedAndNotCounted) {
  const int64_t now = now_.load();
  struct {
    const char* user;
    int64_t deviceTime;
    const char* status;
    const char* rank;
  } cases[] = {{"early-ok", now - 3600, "0", "1"},
               {"late-ok", now + 3600, "0", "2"},
               {"early-bad", now - 3601, "1", "0"},
               {"late-bad", now + 3601, "1", "0"},
               {"far-bad", -5, "1", "0"}};
  for (auto c : cases)
    ASSERT_EQ(get(reportPath(c.user, 50, c.deviceTime)), 200) << c.user;
  for (auto c : cases) {
    EXPECT_EQ(ranking(c.user), (Ranking{c.status, c.rank, "0", {"50", "50"}})) << c.user;
  }
  // A later good report counts, but the week stays marked.
  ASSERT_EQ(report("late-bad", 60), 200);
  EXPECT_EQ(ranking("late-bad"), (Ranking{"1", "1", "0", {"60", "50", "50"}}));
  EXPECT_EQ(totals(), (ranking::StoreTotals{5, 6, 3}));
}

// The same round reached later ranks lower, even within one second, and
// reporting it again does not move a player back.
TEST_P(RankingServerTest, TiesGoToWhoeverReachedTheRoundFirst) {
  ASSERT_EQ(report("b-first", 20), 200);
  ASSERT_EQ(report("a-second", 20), 200);  // same second, later arrival
  now_ += 5;
  ASSERT_EQ(report("0-third", 20), 200);
  ASSERT_EQ(report("b-first", 20), 200);  // again: keeps its first time
  ASSERT_EQ(report("b-first", 3), 200);   // lower: ignored
  EXPECT_EQ(ranking("b-first").nowRank, "1");
  EXPECT_EQ(ranking("a-second").nowRank, "2");
  EXPECT_EQ(ranking("0-third").nowRank, "3");
  ASSERT_EQ(report("0-third", 21), 200);
  EXPECT_EQ(ranking("0-third"), (Ranking{"0", "1", "0", {"21", "20", "20"}}));
  EXPECT_EQ(ranking("b-first").nowRank, "2");
}

// The week turns at its start second; last week's final position becomes
// "old_rank" and the week before that is forgotten.
TEST_P(RankingServerTest, WeekTurnsAtItsStart) {
  now_ = ranking::weekStart(kWeek + 1) - 1;
  ASSERT_EQ(report("alice", 10), 200);
  ASSERT_EQ(report("bob", 11), 200);
  now_ += 1;
  EXPECT_EQ(ranking("alice"), (Ranking{"0", "0", "2", {}}));
  ASSERT_EQ(report("alice", 1), 200);
  EXPECT_EQ(ranking("alice"), (Ranking{"0", "1", "2", {"1"}}));
  EXPECT_EQ(ranking("bob"), (Ranking{"0", "0", "1", {"1"}}));
  now_ = ranking::weekStart(kWeek + 2);
  EXPECT_EQ(ranking("alice"), (Ranking{"0", "0", "1", {}}));
  EXPECT_EQ(ranking("bob"), (Ranking{"0", "0", "0", {}}));
  // A clock set back finds the older weeks as they were.
  now_ = ranking::weekStart(kWeek + 1) + 10;
  EXPECT_EQ(ranking("alice"), (Ranking{"0", "1", "2", {"1"}}));
}

// Standings and the arrival order survive a restart on the same store.
TEST_P(RankingServerTest, StandingsSurviveARestart) {
  ASSERT_EQ(report("before", 7), 200);
  restartServer();
  ASSERT_EQ(report("after", 7), 200);  // same second, later arrival
  EXPECT_EQ(ranking("before").nowRank, "1");
  EXPECT_EQ(ranking("after").nowRank, "2");
  EXPECT_EQ(totals(), (ranking::StoreTotals{2, 2, 0}));
}

// Many clients reporting and reading at once: each sees its own report at
// once, every report is kept and the ranks are a permutation, as if the
// reports had come one by one.
TEST_P(RankingServerTest, ConcurrentReportsAreAllKept) {
  constexpr int kClients = 16, kReportsEach = 25;
  std::vector<std::thread> clients;
  std::atomic<int> failures{0};
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server_->port());
      client.set_keep_alive(true);
      for (int i = 0; i < kReportsEach; ++i) {
        std::string user = "c" + std::to_string(c) + "-" + std::to_string(i % 5);
        auto result = client.Get(reportPath(user, (i * 7 + c) % 13, now_.load()).c_str());
        if (!result || result->status != 200) ++failures;
        auto standing = client.Get(("/zentrelapp/" + user + ".json").c_str());
        bool ranked = standing && standing->status == 200 &&
                      standing->body.find("\"now_rank\":\"0\"") == std::string::npos;
        if (!ranked) ++failures;
      }
    });
  }
  for (std::thread& client : clients)
    client.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(totals(), (ranking::StoreTotals{kClients * 5, kClients * kReportsEach, 0}));
  std::vector<int> ranks;
  for (int c = 0; c < kClients; ++c) {
    for (int p = 0; p < 5; ++p) {
      ranks.push_back(
          std::stoi(ranking("c" + std::to_string(c) + "-" + std::to_string(p)).nowRank));
    }
  }
  std::sort(ranks.begin(), ranks.end());
  for (size_t i = 0; i < ranks.size(); ++i)
    ASSERT_EQ(ranks[i], int(i) + 1);
}

// The standings the server must give, worked out here from the reports
// alone: best round, then the time it was first reached, then arrival.
class ExpectedStandings {
 public:
  void report(int week, const std::string& user, int64_t round, int64_t now, int64_t deviceTime) {
    Entry& entry = weeks_[week][user];
    ++arrivals_;
    orders_.clear();
    positions_.clear();
    if (deviceTime < now - 3600 || deviceTime > now + 3600) {
      entry.wrongClock = true;
    } else if (round > entry.round) {
      entry.round = round;
      entry.reached = now;
      entry.arrival = arrivals_;
    }
  }

  Ranking expect(int week, const std::string& user) {
    Ranking out;
    const Entry* entry = find(week, user);
    out.status = entry && entry->wrongClock ? "1" : "0";
    out.nowRank = std::to_string(position(week, user));
    out.oldRank = std::to_string(position(week - 1, user));
    const std::vector<std::string>& order = ordered(week);
    for (size_t i = 0; i < order.size() && i < 3; ++i) {
      out.top.push_back(std::to_string(find(week, order[i])->round));
    }
    return out;
  }

 private:
  struct Entry {
    int64_t round = -1;  // none counted
    int64_t reached = 0;
    int64_t arrival = 0;
    bool wrongClock = false;
  };

  const Entry* find(int week, const std::string& user) const {
    auto w = weeks_.find(week);
    if (w == weeks_.end()) return nullptr;
    auto e = w->second.find(user);
    return e == w->second.end() ? nullptr : &e->second;
  }

  // The counted players of a week, best first; kept until the next report.
  const std::vector<std::string>& ordered(int week) {
    auto cached = orders_.find(week);
    if (cached != orders_.end()) return cached->second;
    std::vector<std::string>& users = orders_[week];
    users.clear();
    for (const auto& [user, entry] : weeks_[week]) {
      if (entry.round >= 0) users.push_back(user);
    }
    const auto& entries = weeks_[week];
    std::sort(users.begin(), users.end(), [&](const std::string& a, const std::string& b) {
      const Entry& x = entries.at(a);
      const Entry& y = entries.at(b);
      if (x.round != y.round) return x.round > y.round;
      if (x.reached != y.reached) return x.reached < y.reached;
      return x.arrival < y.arrival;
    });
    return users;
  }

  int64_t position(int week, const std::string& user) {
    if (!positions_.count(week)) {
      std::map<std::string, int64_t>& places = positions_[week];
      const std::vector<std::string>& order = ordered(week);
      for (size_t i = 0; i < order.size(); ++i)
        places[order[i]] = int64_t(i) + 1;
    }
    auto found = positions_[week].find(user);
    return found == positions_[week].end() ? 0 : found->second;
  }

  std::map<int, std::map<std::string, Entry>> weeks_;
  std::map<int, std::vector<std::string>> orders_;
  std::map<int, std::map<std::string, int64_t>> positions_;
  int64_t arrivals_ = 0;
};

// A thousand players over two weeks: some play both weeks, some one, some
// only with a wrong clock, some with one wrong report among good ones; rounds
// from a narrow range so that ties are common, several reports per second.
TEST_P(RankingServerTest, AThousandPlayersOverTwoWeeks) {
  constexpr int kPlayers = 1000;
  std::vector<std::string> users;
  for (int i = 0; i < kPlayers; ++i)
    users.push_back("player-" + std::to_string(i));
  ExpectedStandings expected;
  std::mt19937 random(2024);

  for (int w = 0; w < 2; ++w) {
    now_ = ranking::weekStart(kWeek + w) + 60;
    for (int step = 0; step < 3000; ++step) {
      if (step % 4 == 0) now_ += 1 + int64_t(random() % 200);
      int i = int(random() % kPlayers);
      if ((w == 0 && i % 10 == 3) || (w == 1 && i % 10 == 4)) continue;  // sits a week out
      int64_t round = int64_t(random() % 40) + (w == 0 ? 0 : 100);
      int64_t deviceTime = now_.load() + int64_t(random() % 7201) - 3600;
      if (i % 50 == 7) deviceTime = now_.load() - 7200;                        // always wrong
      if (i % 50 == 13 && random() % 4 == 0) deviceTime = now_.load() + 4000;  // now and then
      ASSERT_EQ(get(reportPath(users[i], round, deviceTime)), 200);
      expected.report(w, users[i], round, now_.load(), deviceTime);
    }
    for (int i = 0; i < kPlayers; ++i) {
      ASSERT_EQ(ranking(users[i]), expected.expect(w, users[i])) << users[i] << " week " << w;
    }
  }
}

// The SQLite folder: one server at a time, and a file that is not a ranking
// database is refused and left as it was.
TEST(SqliteRankingFolderTest, OneServerPerFolderAndDamagedFilesKept) {
  std::string pattern = (fs::temp_directory_path() / "zentrel-ranking-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string root = pattern;
  ranking::ServerOptions options;
  options.dataDir = root + "/data";
  std::string error;
  {
    auto first = ranking::RankingServer::start(options, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(ranking::RankingServer::start(options, &error));
    EXPECT_NE(error.find("another ranking server"), std::string::npos) << error;
  }
  auto again = ranking::RankingServer::start(options, &error);
  EXPECT_TRUE(again) << error;
  again.reset();

  const std::string damaged = "not a database, but someone's data";
  const std::string file = options.dataDir + "/ranking.sqlite3";
  fs::remove(file + "-wal");
  fs::remove(file + "-shm");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << damaged;
  }
  error.clear();
  EXPECT_FALSE(ranking::RankingServer::start(options, &error));
  EXPECT_FALSE(error.empty());
  std::ifstream in(file, std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, damaged);
  fs::remove_all(root);
}

// A port in use is refused, never shared with the server already on it.
TEST(RankingServerPortTest, ABusyPortIsRefused) {
  std::string pattern = (fs::temp_directory_path() / "zentrel-ranking-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string root = pattern;
  ranking::ServerOptions options;
  options.dataDir = root + "/first";
  std::string error;
  auto first = ranking::RankingServer::start(options, &error);
  ASSERT_TRUE(first) << error;
  options.dataDir = root + "/second";
  options.port = first->port();
  EXPECT_FALSE(ranking::RankingServer::start(options, &error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
  first.reset();
  fs::remove_all(root);
}

// A Redis that goes away makes requests fail as server errors, which the
// game's client reports, and the server goes on; one that is not there stops
// the start with a reason.
TEST(RedisRankingStoreTest, LostRedisGivesServerErrors) {
  if (!RedisProcess::installed()) GTEST_SKIP() << "redis-server is not installed";
  std::string pattern = (fs::temp_directory_path() / "zentrel-ranking-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  RedisProcess redis;
  std::string error;
  ASSERT_TRUE(redis.start(pattern, &error)) << error;
  ranking::ServerOptions options;
  options.redis = redis.address();
  auto server = ranking::RankingServer::start(options, &error);
  ASSERT_TRUE(server) << error;
  httplib::Client client("127.0.0.1", server->port());
  auto now = std::to_string(std::time(nullptr));
  const std::string report = "/cgi-bin/sp_btl/add.cgi?u=p&a=zentrelapp&c=1&t=" + now;
  ASSERT_EQ(client.Get(report.c_str())->status, 200);

  redis.stop();
  for (const std::string& path : {report, std::string("/zentrelapp/p.json")}) {
    auto result = client.Get(path.c_str());
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 500) << path;
  }
  server.reset();
  EXPECT_FALSE(ranking::RankingServer::start(options, &error));
  EXPECT_NE(error.find("redis"), std::string::npos) << error;
  fs::remove_all(pattern);
}

// Two servers on one Redis see each other's reports at once, also for a
// player either has already answered for.
TEST(RedisRankingStoreTest, ServersSharingOneRedisAgree) {
  if (!RedisProcess::installed()) GTEST_SKIP() << "redis-server is not installed";
  std::string pattern = (fs::temp_directory_path() / "zentrel-ranking-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  RedisProcess redis;
  std::string error;
  ASSERT_TRUE(redis.start(pattern, &error)) << error;
  ranking::ServerOptions options;
  options.redis = redis.address();
  options.clock = [] { return ranking::weekStart(460) + 100; };
  auto a = ranking::RankingServer::start(options, &error);
  auto b = ranking::RankingServer::start(options, &error);
  ASSERT_TRUE(a && b) << error;
  httplib::Client toA("127.0.0.1", a->port()), toB("127.0.0.1", b->port());
  const int64_t t = options.clock();
  auto body = [](httplib::Client& client, const std::string& user) {
    auto result = client.Get(("/zentrelapp/" + user + ".json").c_str());
    return result ? result->body : std::string();
  };
  ASSERT_EQ(toA.Get(reportPath("p", 5, t).c_str())->status, 200);
  ASSERT_EQ(toA.Get(reportPath("q", 7, t).c_str())->status, 200);
  EXPECT_EQ(
      body(toA, "p"),
      R"({"status":"0","now_rank":"2","old_rank":"0","top_ranking":[{"count":"7"},{"count":"5"}]})");
  ASSERT_EQ(toB.Get(reportPath("p", 9, t).c_str())->status, 200);
  EXPECT_EQ(
      body(toA, "p"),
      R"({"status":"0","now_rank":"1","old_rank":"0","top_ranking":[{"count":"9"},{"count":"7"}]})");
  EXPECT_EQ(body(toA, "q"), body(toB, "q"));
  EXPECT_NE(body(toA, "q").find(R"("now_rank":"2")"), std::string::npos);
  a.reset();
  b.reset();
  fs::remove_all(pattern);
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingServerTest,
                         ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                           return info.param == Backend::Sqlite ? "Sqlite" : "Redis";
                         });

}  // namespace
