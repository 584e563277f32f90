// zentrel-ranking: the arena's ranking server as a program of its own.
//   zentrel-ranking --port P --data DIR [--host ADDR] [--redis HOST:PORT]
// Serves until SIGINT or SIGTERM, then stops cleanly.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>

#include "server/RankingServer.h"

int main(int argc, char** argv) {
  ranking::ServerOptions options;
  options.threads = 256;
  CLI::App app{"Zentrel arena ranking server"};
  app.add_option("--port", options.port, "TCP port to listen on")
      ->required()
      ->check(CLI::Range(1, 65535));
  auto* data = app.add_option("--data", options.dataDir, "folder of the SQLite database");
  app.add_option("--host", options.host, "address to listen on")->capture_default_str();
  auto* redis = app.add_option("--redis", options.redis, "keep the standings in Redis (HOST:PORT)");
  app.add_option("--threads", options.threads, "worker threads (clients served at once)")
      ->capture_default_str()
      ->check(CLI::Range(1, 4096));
  CLI11_PARSE(app, argc, argv);
  if (!*data && !*redis) {
    std::fprintf(stderr, "zentrel-ranking: --data DIR is needed unless --redis is given\n");
    return 2;
  }

  // Block the stop signals in every thread, so that only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string error;
  std::unique_ptr<ranking::RankingServer> server = ranking::RankingServer::start(options, &error);
  if (!server) {
    std::fprintf(stderr, "zentrel-ranking: %s\n", error.c_str());
    return 1;
  }
  std::printf("zentrel-ranking: listening on %s\n", server->baseUrl().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server->stop();
  std::printf("zentrel-ranking: stopped\n");
  return 0;
}
