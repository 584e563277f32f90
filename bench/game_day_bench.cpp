// Game time played headless: the real main scene on the packaged content,
// launched in a fresh writable folder as the launcher launches it, played
// for 1, 6 and 24 game hours in fixed steps of 1/60 s on the virtual clock.
// Everything of a run is in the figure: the battle, every timer of the
// scene, the popups with their labels measured in the real font, and the
// write-behind saves, flushed once more at the end as closing the game does.
//
// The start (loading scene, stores) is not timed, only the play and the closing
// flush. Besides the wall time each case reports how many times faster than
// real time the game ran, the wall time per game hour (flat across the three
// lengths when the cost grows linearly), the saves written, and the warnings
// the game logged.
//
// ZENTREL_BENCH_SAVES=DIR keeps each run's writable folder in DIR/<hours>h,
// so that the saves of two builds can be compared byte for byte: the clock
// starts at the same instant and every draw is seeded.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchFolder.h"
#include "BenchMain.h"
#include "battle/MainScene.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/sdl/TtfTextRenderer.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameApplication.h"
#include "frame/SaveFile.h"
#include "frame/StartUp.h"
#include "frame/TestReset.h"
#include "host/DesktopHost.h"

namespace {

constexpr double kSecondsPerHour = 3600.0;
constexpr uint64_t kSeed = 1;
// A fixed start instant, so that two builds write the same saves.
constexpr double kStartUnixTime = 1.7e9;

// One game started in its own folder and played headless. One at a time;
// main thread only.
class GameDay {
 public:
  GameDay() {
    resetGameForTesting();
    folder_ = std::make_unique<BenchFolder>();
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Info) return;
      if (complaints_.size() < kKeptComplaints) complaints_.emplace_back(line);
      ++complaintCount_;
    });
    clock_ = std::make_unique<engine::ScopedVirtualClock>(kStartUnixTime);
    engine::Random::seed(kSeed);
    DesktopHost::install();
    // Real glyph metrics, as the launcher uses in both modes.
    engine::TextRenderer::install(&text_);
    loop_ = std::make_unique<engine::HeadlessLoop>(clock_->clock());

    // The launch as the launcher makes it (screen, search paths, host
    // callbacks, the saves written behind at the end of a frame, the loading
    // scene), with the main scene after the loading scene also on this first
    // start: the opening waits for a touch that nobody gives here.
    auto& application = GameApplication::getInstance();
    application.setNextSceneFactory([this](const StartUpResult&) {
      startedUp_ = true;
      return MainScene::createScene();
    });
    application.applicationDidFinishLaunching();
  }

  ~GameDay() {
    engine::TextRenderer::install(nullptr);
    resetGameForTesting();
    engine::Random::seed(std::nullopt);
    loop_.reset();
    clock_.reset();
    engine::setLogSink(nullptr);
  }

  GameDay(const GameDay&) = delete;
  GameDay& operator=(const GameDay&) = delete;

  // Runs the loading scene until the main scene is up; false when the
  // start-up stopped.
  bool start() {
    return loop_->runUntil([this] { return startedUp_ && MainScene::running(); }, kMaxStartSeconds);
  }
  int64_t play(double seconds) { return loop_->runFor(seconds); }

  // Ends the game as closing the application does: the scene leaves and is
  // destroyed, then every save still waiting and the user defaults are
  // written.
  void close() {
    engine::SceneRunner::getInstance().stop();
    engine::MainLoop::getInstance().step(0);
    SaveFile::flushAll();
    engine::UserDefault::getInstance().writeNow();
  }

  void keepFolder(const std::string& target) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target, ec);
    fs::copy(engine::Files::getInstance().writableDir(), target, fs::copy_options::recursive, ec);
    if (ec)
      std::fprintf(stderr, "cannot keep the saves in %s: %s\n", target.c_str(),
                   ec.message().c_str());
  }

  int complaintCount() const { return complaintCount_; }
  const std::vector<std::string>& firstComplaints() const { return complaints_; }

 private:
  static constexpr size_t kKeptComplaints = 5;
  static constexpr double kMaxStartSeconds = 60.0;

  std::unique_ptr<BenchFolder> folder_;
  std::unique_ptr<engine::ScopedVirtualClock> clock_;
  engine::TtfTextRenderer text_;
  std::unique_ptr<engine::HeadlessLoop> loop_;
  bool startedUp_ = false;
  std::vector<std::string> complaints_;
  int complaintCount_ = 0;
};

void BM_GameHoursHeadless(benchmark::State& state) {
  const double hours = static_cast<double>(state.range(0));
  double wall = 0;
  int64_t steps = 0;
  uint64_t writes = 0;
  int complaints = 0;
  for (auto _ : state) {
    GameDay game;
    if (!game.start()) {
      state.SkipWithError("the start-up stopped");
      return;
    }
    const uint64_t writesBefore = engine::atomicWriteCount();
    const auto start = std::chrono::steady_clock::now();
    steps = game.play(hours * kSecondsPerHour);
    game.close();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    wall += took;
    writes = engine::atomicWriteCount() - writesBefore;
    complaints = game.complaintCount();
    for (const std::string& line : game.firstComplaints())
      std::fprintf(stderr, "game complained: %s\n", line.c_str());
    if (const char* keep = getenv("ZENTREL_BENCH_SAVES"))
      game.keepFolder(std::string(keep) + "/" + std::to_string(state.range(0)) + "h");
  }
  const double perRun = wall / static_cast<double>(state.iterations());
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["x_real_time"] = perRun > 0 ? hours * kSecondsPerHour / perRun : 0;
  state.counters["wall_s_per_game_h"] = perRun / hours;
  state.counters["saves_written"] = static_cast<double>(writes);
  state.counters["complaints"] = complaints;
}
BENCHMARK(BM_GameHoursHeadless)
    ->Arg(1)
    ->Arg(6)
    ->Arg(24)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv);
}
