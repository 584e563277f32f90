#include "ContentServe.h"

#include <httplib.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/net/Manifest.h"

namespace {

// Blocks of a slow answer: small enough that progress moves in many steps.
constexpr size_t kSlowBlockBytes = 4096;
// The manifest's name in a published folder (publishContent); always sent at
// full speed, as it is not part of the progress.
constexpr const char* kManifest = "manifest.json";

std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

void answer(const ServeOptions& options, const httplib::Request& request,
            httplib::Response& response) {
  const std::string path = request.matches[1];
  if (!engine::isSafeAssetPath(path)) {
    response.status = 404;
    return;
  }
  std::optional<std::string> body = readWhole(options.folder + "/" + path);
  if (!body) {
    response.status = 404;
    return;
  }
  std::printf("GET %s\n", path.c_str());
  std::fflush(stdout);
  if (options.bytesPerSecond == 0 || path == kManifest) {
    response.set_content(*body, "application/octet-stream");
    return;
  }
  const auto pause = std::chrono::duration<double>(static_cast<double>(kSlowBlockBytes) /
                                                   static_cast<double>(options.bytesPerSecond));
  const size_t size = body->size();
  response.set_content_provider(
      size, "application/octet-stream",
      [bytesOf = std::move(*body), pause](size_t offset, size_t length, httplib::DataSink& sink) {
        const size_t bytes = std::min(kSlowBlockBytes, length);
        if (!sink.write(bytesOf.data() + offset, bytes)) return false;
        std::this_thread::sleep_for(pause);
        return true;
      });
}

}  // namespace

int serveContent(const ServeOptions& options) {
  // The signals that end the server are taken by sigwait below, in this
  // thread; the server's threads, started after, inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  server.Get(R"(/(.*))", [&options](const httplib::Request& request, httplib::Response& response) {
    answer(options, request, response);
  });
  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "zentrel-content: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  std::thread loop([&server] { server.listen_after_bind(); });
  std::printf("serving %s at http://127.0.0.1:%d/%s\n", options.folder.c_str(), port, kManifest);
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.stop();
  loop.join();
  return 0;
}
