// The reference ranking server of the arena: an HTTP server on one address
// that speaks the game's two requests and nothing else.
//
//   GET /cgi-bin/sp_btl/add.cgi?u=U&a=zentrelapp&c=ROUND&t=DEVICE_TIME
//       stores the round player U reached this week; 200 "OK".
//   GET /zentrelapp/U.json
//       the ranking document of player U (RankingAnswer.h).
//
// Weeks turn at 1436065200 + k * 604800 (RankingWeek.h) on the server's own
// clock. A report whose device time lies more than an hour from that clock is
// not counted and marks the player's week "status" "1". A request that breaks
// the form gets 400 and changes nothing; an unknown path gets 404; a store that
// fails gets 500, which the game's client shows as a server error.
//
// start() opens the store (SQLite in dataDir, or Redis at "HOST:PORT"), binds,
// and returns once the server accepts connections; it returns null with a
// reason in *error when it cannot. stop() (also run by the destructor) stops
// accepting, waits for the requests in flight and closes the store. The
// methods are safe to call from any one thread; requests are served by a pool
// of worker threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ranking {

class RankingStore;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 = any free port
  std::string dataDir;
  std::string redis;               // "" = SQLite in dataDir, else HOST:PORT
  std::function<int64_t()> clock;  // Unix seconds; empty = system clock
  // Worker threads. A keep-alive client holds one worker while connected, so
  // this bounds the clients served at once. 0 = kDefaultThreads.
  int threads = 0;
  static constexpr int kDefaultThreads = 64;
};

class RankingServer {
 public:
  static std::unique_ptr<RankingServer> start(const ServerOptions& options, std::string* error);

  RankingServer(const RankingServer&) = delete;
  RankingServer& operator=(const RankingServer&) = delete;
  ~RankingServer();

  int port() const;
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"
  void stop();

  // The open store, for checks and tools (the SQLite folder admits one
  // store at a time). Not to be used after stop().
  RankingStore& store();

  struct Impl;

 private:
  explicit RankingServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ranking
