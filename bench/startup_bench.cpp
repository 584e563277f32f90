// Start-up to the first game scene on the packaged content, as the launcher
// goes through it: the files and the desktop host set up, the glyph renderer
// made, the application launched (the loading scene and its content update),
// the start-up step bringing every store up, and the first frame of the
// scene that follows drawn by the software renderer (its textures decoded
// and uploaded). A first start (an empty writable folder) goes on to the
// opening, a later start (the saves of an earlier start in place) to the
// main scene.
//
// The game runs on the virtual clock, as headless play does: the wall time
// is what the work takes, not the half-second cross-fade into the next scene,
// whose frames are stepped (not drawn) as fast as they go.
//
// Besides the total, each case reports where the time went (ms):
//   setup_ms    files, host and glyph renderer
//   launch_ms   the launch entry (the loading scene made and entered)
//   startup_ms  stepping until the start-up step has run (every store up)
//   scene_ms    stepping until the next scene has been made and entered
//   draw_ms     its first frame drawn, every texture uploaded
// and the slowest start. BM_LauncherProcess times the whole launcher as a
// child process (--headless --seconds 0.1, six steps): exec, dynamic
// loading, its in-process ranking server, the start-up, the next scene's
// first steps (not drawn) and the shutdown.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchMain.h"
#include "battle/MainScene.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/TtfTextRenderer.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Transition.h"
#include "frame/FirstLoadingScene.h"
#include "frame/GameApplication.h"
#include "frame/LoadingScene.h"
#include "frame/SaveFile.h"
#include "frame/TestReset.h"
#include "frame/ZTResourceManager.h"
#include "host/DesktopHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Game time allowed for each stage of the start before it counts as stuck.
constexpr double kMaxStageSeconds = 10.0;
// Game time the launcher runs for: a few steps, enough for the start-up.
constexpr const char* kLauncherSeconds = "0.1";

// The scene shown now: the incoming one during a transition.
engine::Scene* shownScene() {
  engine::Scene* scene = engine::SceneRunner::getInstance().current();
  if (auto* transition = dynamic_cast<engine::Transition*>(scene)) scene = transition->incoming();
  return scene;
}

template <typename Layer>
Layer* shownLayer() {
  engine::Scene* scene = shownScene();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<Layer*>(child.get())) return layer;
  }
  return nullptr;
}

bool gameSceneShown(bool firstStart) {
  return firstStart ? shownLayer<FirstLoadingScene>() != nullptr : MainScene::running() != nullptr;
}

bool startedUp() {
  // The loading scene is replaced only after the start-up step.
  LoadingScene* loading = shownLayer<LoadingScene>();
  return !loading || loading->hasStartedUp();
}

struct StartTimes {
  double setup = 0, launch = 0, startup = 0, scene = 0, draw = 0;
  bool reached = false;
  double total() const { return setup + launch + startup + scene + draw; }
};

// One start of the game in `dataDir`, ended as the launcher ends a run.
StartTimes startOnce(const std::string& dataDir, bool firstStart) {
  resetGameForTesting();
  StartTimes times;
  auto mark = Clock::now();
  auto lap = [&mark](double& into) {
    into = msSince(mark);
    mark = Clock::now();
  };

  auto& files = engine::Files::getInstance();
  files.setWritableDir(dataDir);
  files.setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  DesktopHost::install();
  engine::TtfTextRenderer text;
  engine::TextRenderer::install(&text);
  engine::ScopedVirtualClock clock(engine::SystemClock().now());
  engine::HeadlessLoop loop(clock.clock());
  lap(times.setup);

  GameApplication::getInstance().applicationDidFinishLaunching();
  lap(times.launch);

  while (ZTResourceManager::getInstance().isDownloading())
    loop.runRealTime(engine::HeadlessLoop::kStepSeconds);
  const bool up = loop.runUntil(startedUp, kMaxStageSeconds);
  lap(times.startup);
  const bool shown =
      up && loop.runUntil([=] { return gameSceneShown(firstStart); }, kMaxStageSeconds);
  lap(times.scene);

  if (shown) {
    auto renderer = engine::SdlRenderer::createOffscreen();
    if (renderer) engine::SceneRunner::getInstance().drawFrame(*renderer);
    times.reached = renderer != nullptr;
  }
  lap(times.draw);

  engine::SceneRunner::getInstance().stop();
  engine::MainLoop::getInstance().step(0);
  SaveFile::flushAll();
  engine::UserDefault::getInstance().writeNow();
  engine::TextRenderer::install(nullptr);
  resetGameForTesting();
  return times;
}

void report(benchmark::State& state, const std::vector<StartTimes>& runs) {
  StartTimes sum;
  double slowest = 0;
  for (const StartTimes& run : runs) {
    sum.setup += run.setup;
    sum.launch += run.launch;
    sum.startup += run.startup;
    sum.scene += run.scene;
    sum.draw += run.draw;
    slowest = std::max(slowest, run.total());
  }
  const double n = runs.empty() ? 1.0 : static_cast<double>(runs.size());
  state.counters["setup_ms"] = sum.setup / n;
  state.counters["launch_ms"] = sum.launch / n;
  state.counters["startup_ms"] = sum.startup / n;
  state.counters["scene_ms"] = sum.scene / n;
  state.counters["draw_ms"] = sum.draw / n;
  state.counters["slowest_ms"] = slowest;
}

class Quiet {
 public:
  Quiet() {
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Info && first_.empty()) first_ = line;
    });
  }
  ~Quiet() { engine::setLogSink(nullptr); }
  const std::string& firstComplaint() const { return first_; }

 private:
  std::string first_;
};

// Argument 1: a first start (a fresh folder every time); 0: a later start.
void BM_StartUpToFirstScene(benchmark::State& state) {
  const bool firstStart = state.range(0) != 0;
  Quiet quiet;
  BenchFolder folder;
  const std::string later = folder.contentPath("later/");
  if (!firstStart && !startOnce(later, true).reached) {
    state.SkipWithError("the first start did not reach the opening");
    return;
  }
  std::vector<StartTimes> runs;
  int fresh = 0;
  for (auto _ : state) {
    std::string dataDir = later;
    if (firstStart) {
      dataDir = folder.contentPath("first" + std::to_string(fresh++) + "/");
      std::filesystem::create_directories(dataDir);
    }
    const StartTimes times = startOnce(dataDir, firstStart);
    if (!times.reached) {
      state.SkipWithError("the start did not reach its scene");
      break;
    }
    state.SetIterationTime(times.total() / 1e3);
    runs.push_back(times);
  }
  report(state, runs);
  if (!quiet.firstComplaint().empty())
    std::fprintf(stderr, "the game complained: %s\n", quiet.firstComplaint().c_str());
}
BENCHMARK(BM_StartUpToFirstScene)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("firstStart")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

std::string launcherPath() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : (self.parent_path() / "zentrel").string();
}

// Runs the launcher headless for a few steps in `dataDir`: true when it
// ended well and said its start-up had run.
bool runLauncher(const std::string& launcher, const std::string& dataDir) {
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::FILE* sink = std::freopen("/dev/null", "w", stderr);
    (void)sink;
    execl(launcher.c_str(), launcher.c_str(), "--headless", "--seconds", kLauncherSeconds,
          "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         said.find("start-up: ") != std::string::npos;
}

// Argument 1: a first start; 0: a later start.
void BM_LauncherProcess(benchmark::State& state) {
  const bool firstStart = state.range(0) != 0;
  const std::string launcher = launcherPath();
  if (launcher.empty() || access(launcher.c_str(), X_OK) != 0) {
    state.SkipWithError("no launcher beside the benchmark");
    return;
  }
  BenchFolder folder;
  const std::string later = folder.contentPath("later/");
  std::filesystem::create_directories(later);
  if (!firstStart && !runLauncher(launcher, later)) {
    state.SkipWithError("the launcher failed");
    return;
  }
  int fresh = 0;
  double slowest = 0;
  for (auto _ : state) {
    std::string dataDir = later;
    if (firstStart) {
      dataDir = folder.contentPath("first" + std::to_string(fresh++) + "/");
      std::filesystem::create_directories(dataDir);
    }
    const auto start = Clock::now();
    const bool ran = runLauncher(launcher, dataDir);
    const double took = msSince(start);
    if (!ran) {
      state.SkipWithError("the launcher failed");
      break;
    }
    state.SetIterationTime(took / 1e3);
    slowest = std::max(slowest, took);
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_LauncherProcess)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("firstStart")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv);
}
