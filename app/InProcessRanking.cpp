/*
 * Starts a ranking server inside the game's process when the settings name none, and publishes its
 * address through those same settings. The server reads the time from a shared atomic copy that
 * the main thread keeps fresh by a task that posts itself again. Destroying the returned object
 * stops the server first and then that task.
 */
#include "InProcessRanking.h"

#include <atomic>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Value.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/Settings.h"
#include "server/RankingServer.h"

namespace {

constexpr const char* kServerUrlKey = "ranking_server_url";

// The game's "now" as the server's threads may read it: the engine clock
// itself belongs to the main thread, which copies it here at the start of
// every frame step, before any game timer can send a request.
struct SharedClock {
  std::atomic<int64_t> seconds{0};
  std::atomic<bool> running{true};
};

void refresh(std::shared_ptr<SharedClock> clock) {
  // Clearing the flag is what ends the chain: the next queued call returns without posting
  // another. Each queued task shares ownership of the clock, so it may safely outlive the Parts.
  if (!clock->running) return;
  clock->seconds = engine::Clock::current().nowSeconds();
  engine::MainThreadQueue::getInstance().post([clock] { refresh(clock); });
}

}  // namespace

struct InProcessRanking::Parts {
  std::shared_ptr<SharedClock> clock = std::make_shared<SharedClock>();
  std::unique_ptr<ranking::RankingServer> server;
};

std::unique_ptr<InProcessRanking> InProcessRanking::start(std::FILE* out) {
  Settings& settings = Settings::getInstance();
  const std::string configured = settings.getString(kServerUrlKey);
  if (!configured.empty()) {
    std::fprintf(out, "ranking: %s\n", configured.c_str());
    return nullptr;
  }
  auto parts = std::make_unique<Parts>();
  refresh(parts->clock);
  ranking::ServerOptions options;
  options.host = "127.0.0.1";
  // Port 0 lets the system pick a free port, so the address is known only once the server has
  // started.
  options.port = 0;
  options.dataDir = engine::Files::getInstance().writableDir() + "ranking/";
  options.clock = [clock = parts->clock] { return clock->seconds.load(); };
  std::string error;
  parts->server = ranking::RankingServer::start(options, &error);
  if (!parts->server) {
    std::fprintf(out, "ranking: no server (the in-process one could not start: %s)\n",
                 error.c_str());
    // The refresh task is already queued by now and would otherwise go on reposting itself.
    parts->clock->running = false;
    return nullptr;
  }
  settings.set(kServerUrlKey, engine::Value(parts->server->baseUrl()));
  std::fprintf(out, "ranking: in-process server at %s\n", parts->server->baseUrl().c_str());
  return std::unique_ptr<InProcessRanking>(new InProcessRanking(std::move(parts)));
}

InProcessRanking::InProcessRanking(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

InProcessRanking::~InProcessRanking() {
  parts_->server->stop();
  parts_->clock->running = false;
}
