// Loopback peers for the HTTP tests and a bounded pump of the main-thread
// queue.
//
// TestHttpServer answers with the routes a test gives it, on a free port of
// 127.0.0.1, each connection closed after one answer. RefusingPort holds a
// loopback port that is bound but never listened on, so connecting to it is
// refused. SilentListener accepts connections into its backlog and never
// answers, so a request to it can only end by its time-out.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/event/MainThreadQueue.h"

namespace net_test {

// Drains the main-thread queue until `done` holds or `seconds` of wall time
// have passed; returns whether it held.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    engine::MainThreadQueue::getInstance().drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Drains the main-thread queue until `count` functions have run in all, or
// `seconds` of wall time have passed; returns whether they ran.
inline bool pumpUntilRan(size_t count, double seconds = 5.0) {
  size_t ran = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    ran += engine::MainThreadQueue::getInstance().drain();
    if (ran >= count) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class TestHttpServer {
 public:
  explicit TestHttpServer(const std::function<void(httplib::Server&)>& routes) {
    server_.set_keep_alive_max_count(1);
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // bind_to_any_port also listens: requests queue until the loop runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing to a server whose loop has not begun yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestHttpServer() {
    server_.stop();
    thread_.join();
  }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

// A loopback socket bound to a free port; listens only when asked to.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (listening) ::listen(fd_, 64);
  }
  ~LoopbackSocket() { ::close(fd_); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct RefusingPort : LoopbackSocket {
  RefusingPort() : LoopbackSocket(false) {}
};

struct SilentListener : LoopbackSocket {
  SilentListener() : LoopbackSocket(true) {}
};

}  // namespace net_test
