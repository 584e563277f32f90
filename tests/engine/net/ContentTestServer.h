// A static content server on loopback for the updater's tests: serves a
// folder made by publishContent, answers range requests, and can be told to
// cut a file off, fail with HTTP 500, serve other bytes for a path, or send
// files slowly in blocks (counting the bytes of files it has sent).
#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "engine/net/NetTestSupport.h"

namespace net_test {

class ContentTestServer {
 public:
  explicit ContentTestServer(std::string folder)
      : folder_(std::move(folder)), server_([this](httplib::Server& server) {
          server.Get(R"(/(.*))",
                     [this](const httplib::Request& request, httplib::Response& response) {
                       answer(request, response);
                     });
        }) {}

  std::string manifestUrl() const { return server_.baseUrl() + "/manifest.json"; }

  // The first request for `path` gets `bytes` bytes and then the connection drops.
  void dropOnce(const std::string& path, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    drops_[path] = bytes;
  }
  void failWith500(bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    fail500_ = fail;
  }
  // Every file but the manifest answers HTTP 500.
  void failFilesWith500(bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    failFiles500_ = fail;
  }
  void serveInstead(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    overrides_[path] = std::move(body);
  }
  // Every file but the manifest goes out `blockBytes` at a time with a pause
  // after each block, so a client sees its progress in many steps.
  void sendSlowly(size_t blockBytes, std::chrono::milliseconds pause) {
    std::lock_guard<std::mutex> lock(mutex_);
    slowBlock_ = blockBytes;
    slowPause_ = pause;
  }
  // Bytes of slowly sent files handed to the connection so far.
  uint64_t slowBytesSent() const { return slowSent_.load(); }
  // "path" or "path Range-header" for every request, in order.
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void answer(const httplib::Request& request, httplib::Response& response) {
    const std::string path = request.matches[1];
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string range = request.get_header_value("Range");
    requests_.push_back(range.empty() ? path : path + " " + range);
    if (fail500_ || (failFiles500_ && path != "manifest.json")) {
      response.status = 500;
      response.set_content("broken", "text/plain");
      return;
    }
    std::string body;
    if (auto found = overrides_.find(path); found != overrides_.end()) {
      body = found->second;
    } else {
      auto read = engine::Files::getInstance().readFileAt(folder_ + "/" + path);
      if (read.status != engine::ReadStatus::Ok || path.find("..") != std::string::npos) {
        response.status = 404;
        return;
      }
      body = read.text;
    }
    if (auto drop = drops_.find(path); drop != drops_.end()) {
      const size_t cut = drop->second;
      drops_.erase(drop);
      response.set_content_provider(body.size(), "application/octet-stream",
                                    [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset < cut)
                                        sink.write(body.data() + offset, cut - offset);
                                      return false;  // the connection is cut here
                                    });
      return;
    }
    if (slowBlock_ > 0 && path != "manifest.json") {
      const size_t block = slowBlock_;
      const auto pause = slowPause_;
      response.set_content_provider(
          body.size(), "application/octet-stream",
          [this, body, block, pause](size_t offset, size_t length, httplib::DataSink& sink) {
            const size_t bytes = std::min(block, length);
            if (!sink.write(body.data() + offset, bytes)) return false;
            slowSent_ += bytes;
            std::this_thread::sleep_for(pause);
            return true;
          });
      return;
    }
    response.set_content(body, "application/octet-stream");
  }

  std::string folder_;
  mutable std::mutex mutex_;
  std::map<std::string, size_t> drops_;
  std::map<std::string, std::string> overrides_;
  bool fail500_ = false;
  bool failFiles500_ = false;
  size_t slowBlock_ = 0;
  std::chrono::milliseconds slowPause_{0};
  std::atomic<uint64_t> slowSent_{0};
  std::vector<std::string> requests_;
  TestHttpServer server_;  // last: stopped before the state it uses goes
};

}  // namespace net_test
