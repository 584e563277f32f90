// A throw-away redis-server for one test: started on a free loopback port
// with nothing saved to disk, waited for (bounded), and stopped by its pid.
#pragma once

#include <sys/types.h>

#include <string>

class RedisProcess {
 public:
  RedisProcess() = default;
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;
  ~RedisProcess() { stop(); }

  static bool installed();

  // False, with a reason, when no server answered in time. ioThreads above 1
  // lets Redis read and write its sockets on that many threads (for load).
  bool start(const std::string& workDir, std::string* error, int ioThreads = 1);
  void stop();

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  bool spawn(const std::string& workDir, int port, int ioThreads);
  bool answers() const;

  pid_t pid_ = -1;
  int port_ = 0;
};

// A loopback TCP port that was free a moment ago.
int freeLoopbackPort();
