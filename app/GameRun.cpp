#include "GameRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "DataSnapshot.h"
#include "Replayer.h"
#include "ScriptedInput.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/SdlWindowLoop.h"
#include "engine/backend/sdl/TtfTextRenderer.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameApplication.h"
#include "frame/SaveFile.h"
#include "frame/SaveFlush.h"
#include "frame/ZTResourceManager.h"

namespace {

constexpr double kDefaultHeadlessSeconds = 10.0;

bool saveScreenshot(engine::SdlRenderer& renderer, const std::string& path) {
  engine::SceneRunner::getInstance().drawFrame(renderer);
  if (!renderer.saveScreenshot(path)) return false;
  std::printf("screenshot: %s (%d x %d)\n", path.c_str(), engine::SdlRenderer::kTargetWidth,
              engine::SdlRenderer::kTargetHeight);
  return true;
}

// The window's state as the lifecycle retry sees it; shared so that a retry
// still queued when the window loop ends finds it inactive.
struct WindowState {
  bool active = true;
  bool minimized = false;
};

// On the desktop a rewarded video plays over the game rather than in a screen
// of its own, so nothing calls the foreground entry again when it ends, and
// a window shown again during a video would leave the game stopped for good.
// Ask again at every frame until the game has come back, unless the window
// was minimised again meanwhile.
void returnToForeground(std::shared_ptr<WindowState> state) {
  auto& game = GameApplication::getInstance();
  if (!state->active || state->minimized || !game.isInBackground()) return;
  game.applicationWillEnterForeground();
  if (game.isInBackground())
    engine::MainThreadQueue::getInstance().post([state] { returnToForeground(state); });
}

// The window's going away and coming back, as the loop reports them and as
// a replay of a window run hands them on.
Replayer::WindowHandlers windowHandlers(std::shared_ptr<WindowState> state) {
  return {[state] {
            state->minimized = true;
            GameApplication::getInstance().applicationDidEnterBackground();
          },
          [state] {
            state->minimized = false;
            returnToForeground(state);
          },
          {}};
}

// The wall clock the write-behind of the saves paces itself by, in a
// recorded or replayed run. It moves only between steps, in steps of 50 ms
// of real time since the run began, and the record notes each move, so that
// the replay writes its saves (and so their last good copies) at the same
// steps as the run did.
class RunWallClock {
 public:
  static constexpr double kResolution = 0.05;

  void install() {
    SaveFlush::setWallClock([this] { return now_; });
  }
  void remove() { SaveFlush::setWallClock(nullptr); }
  void set(double seconds) { now_ = seconds; }
  // Before each recorded step.
  void sample(Recorder& recorder) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double seconds = std::floor(elapsed / kResolution) * kResolution;
    if (seconds == now_) return;
    now_ = seconds;
    recorder.noteWall(seconds);
  }

 private:
  double now_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

RunWallClock& runWallClock() {
  static RunWallClock clock;
  return clock;
}

// What a run did: the exit code and the frames stepped.
struct RunOutcome {
  int code = 0;
  int64_t frames = 0;
};

RunOutcome runWindow(engine::SdlWindow& window, const GameRunOptions& options) {
  engine::SdlWindowLoop loop(window);
  auto state = std::make_shared<WindowState>();
  Replayer::WindowHandlers handlers = windowHandlers(state);
  if (const std::shared_ptr<Recorder>& recorder = options.recorder) {
    handlers.minimized = [recorder, minimized = handlers.minimized] {
      recorder->noteWindow(true);
      minimized();
    };
    handlers.restored = [recorder, restored = handlers.restored] {
      recorder->noteWindow(false);
      restored();
    };
    loop.setInputObserver(
        [recorder](const engine::WindowInput& input) { recorder->noteWindowInput(input); });
    // Each frame on the run's own clock, set to the real time as the frame
    // begins: a replay sets it to the very same value.
    loop.setStepper([recorder, clock = options.clock, start = options.start](double dt) {
      const double offset = engine::SystemClock().now() - start;
      clock->set(start + offset);
      runWallClock().sample(*recorder);
      engine::MainLoop::getInstance().step(dt);
      recorder->frameDone(dt, offset);
    });
  }
  loop.setLifecycleHandlers(handlers.minimized, handlers.restored);
  scripted_input::install(options.taps, false);
  GameApplication::getInstance().applicationDidFinishLaunching();
  const int64_t frames = loop.run(options.seconds.value_or(0.0));
  state->active = false;
  std::printf("window: %lld frames\n", static_cast<long long>(frames));
  if (!options.screenshot.empty() && !saveScreenshot(window.renderer(), options.screenshot))
    return {1, frames};
  return {0, frames};
}

// A recorded headless run: the fixed steps of a headless run, taken here so
// that the recorder hears each one; the clock moves as the headless loop
// moves it, start + n/60 s at the n-th step, which a replay repeats.
class RecordedSteps {
 public:
  RecordedSteps(const GameRunOptions& options) : options_(options) {}

  void step() {
    ++steps_;
    options_.clock->set(options_.start +
                        static_cast<double>(steps_) * engine::HeadlessLoop::kStepSeconds);
    runWallClock().sample(*options_.recorder);
    engine::MainLoop::getInstance().step(engine::HeadlessLoop::kStepSeconds);
    options_.recorder->stepDone();
  }
  // As the headless loop paces a run to real time.
  void stepRealTime() {
    using Steady = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(engine::HeadlessLoop::kStepSeconds));
    if (Steady::now() - deadline_ > period * 15) deadline_ = Steady::now();
    std::this_thread::sleep_until(deadline_);
    step();
    deadline_ += period;
  }
  int64_t steps() const { return steps_; }

 private:
  const GameRunOptions& options_;
  int64_t steps_ = 0;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now();
};

int64_t stepsCovering(double seconds) {
  // As the headless loop counts them: "one second" is 60 steps.
  return static_cast<int64_t>(std::ceil(seconds / engine::HeadlessLoop::kStepSeconds - 1e-6));
}

int64_t runRecordedHeadless(const GameRunOptions& options, double seconds) {
  RecordedSteps steps(options);
  while (ZTResourceManager::getInstance().isDownloading())
    steps.stepRealTime();
  for (int64_t i = stepsCovering(seconds); i > 0; --i)
    steps.step();
  return steps.steps();
}

RunOutcome headlessEnd(const GameRunOptions& options, int64_t steps) {
  if (options.screenshot.empty()) return {0, steps};
  auto renderer = engine::SdlRenderer::createOffscreen();
  return {renderer && saveScreenshot(*renderer, options.screenshot) ? 0 : 1, steps};
}

RunOutcome runHeadless(const GameRunOptions& options) {
  if (options.recorder) {
    scripted_input::install(options.taps, true);
    GameApplication::getInstance().applicationDidFinishLaunching();
    const double seconds = options.seconds.value_or(kDefaultHeadlessSeconds);
    const auto start = std::chrono::steady_clock::now();
    const int64_t steps = runRecordedHeadless(options, seconds);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("headless: %.1f s of game time in %lld steps (%.3f s), recorded\n", seconds,
                static_cast<long long>(steps), took);
    return headlessEnd(options, steps);
  }
  engine::ScopedVirtualClock clock(engine::SystemClock().now());
  engine::HeadlessLoop loop(clock.clock());
  // Nobody can touch the opening of a headless first start.
  scripted_input::install(options.taps, true);
  GameApplication::getInstance().applicationDidFinishLaunching();
  const double seconds = options.seconds.value_or(kDefaultHeadlessSeconds);
  const auto start = std::chrono::steady_clock::now();
  // A content download takes the wall time it takes: while one runs the loop
  // keeps pace with real time, and that time is not part of the run's length.
  int64_t waited = 0;
  while (ZTResourceManager::getInstance().isDownloading()) {
    waited += loop.runRealTime(engine::HeadlessLoop::kStepSeconds);
  }
  const int64_t steps = waited + loop.runFor(seconds);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("headless: %.1f s of game time in %lld steps (%.3f s)\n", seconds,
              static_cast<long long>(steps), took);
  return headlessEnd(options, steps);
}

// Ends the game as closing the application does: the scenes leave (their
// exit work runs) and are destroyed, then every save still waiting for its
// end-of-frame write and the user defaults are written, so everything is on
// disk when the process ends.
void shutDown(const std::function<void()>& beforeClosingStep = {}) {
  scripted_input::remove();
  if (beforeClosingStep) beforeClosingStep();
  engine::SceneRunner::getInstance().stop();
  engine::MainLoop::getInstance().step(0);  // destroys the scenes
  SaveFile::flushAll();
  engine::UserDefault::getInstance().writeNow();
}

// Whether the replay's saves are the record's, said in one line.
bool compareSaves(const RunRecord& record) {
  const std::vector<FinalSave> ended =
      data_snapshot::digest(engine::Files::getInstance().writableDir(), "");
  std::string differ;
  auto describe = [](const FinalSave& save) { return save.path; };
  for (const FinalSave& expected : record.finals) {
    auto it = std::find_if(ended.begin(), ended.end(),
                           [&](const FinalSave& save) { return save.path == expected.path; });
    if (it == ended.end() || it->size != expected.size || it->digest != expected.digest)
      differ += (differ.empty() ? "" : ", ") + describe(expected);
  }
  for (const FinalSave& save : ended) {
    auto it = std::find_if(record.finals.begin(), record.finals.end(),
                           [&](const FinalSave& expected) { return expected.path == save.path; });
    if (it == record.finals.end()) differ += (differ.empty() ? "" : ", ") + describe(save);
  }
  if (!differ.empty()) {
    std::printf("replay: the saves differ from the record: %s\n", differ.c_str());
    return false;
  }
  std::printf("replay: the saves match the record (%zu files)\n", record.finals.size());
  return true;
}

int runReplay(const GameRunOptions& options) {
  const RunRecord& record = *options.replay;
  Replayer::WindowHandlers handlers = windowHandlers(std::make_shared<WindowState>());
  handlers.wall = [](double seconds) { runWallClock().set(seconds); };
  Replayer replayer(record, *options.clock, std::move(handlers));
  runWallClock().install();
  replayer.attach();
  GameApplication::getInstance().applicationDidFinishLaunching();
  const auto start = std::chrono::steady_clock::now();
  const int64_t steps = replayer.run();
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("replay: %lld recorded steps (%.3f s)\n", static_cast<long long>(steps), took);
  const RunOutcome outcome = headlessEnd(options, steps);
  shutDown([&replayer] { replayer.prepareClosing(); });
  replayer.detach();
  runWallClock().remove();
  const bool same = compareSaves(record);
  if (options.onEnd) options.onEnd(outcome.frames);
  return outcome.code != 0 || !same ? 1 : 0;
}

}  // namespace

int runGame(const GameRunOptions& options) {
  if (options.replay) {
    engine::TtfTextRenderer text;
    engine::TextRenderer::install(&text);
    const int code = runReplay(options);
    engine::TextRenderer::install(nullptr);
    return code;
  }
  std::unique_ptr<engine::SdlWindow> window;
  if (!options.headless) {
    std::string whyNot;
    window = engine::SdlWindow::open({"Zentrel"}, &whyNot);
    if (!window) std::printf("running headless: %s\n", whyNot.c_str());
  }
  // Real glyphs in both modes, so a headless screenshot shows real text.
  engine::TtfTextRenderer text;
  engine::TextRenderer::install(&text);

  if (options.recorder) {
    options.recorder->begin(window != nullptr);
    options.recorder->attach();
    runWallClock().install();
  }
  const RunOutcome outcome = window ? runWindow(*window, options) : runHeadless(options);

  if (options.recorder) {
    shutDown([&options] { options.recorder->beginClosing(); });
    runWallClock().remove();
    if (!options.recorder->finish()) {
      engine::TextRenderer::install(nullptr);
      if (options.onEnd) options.onEnd(outcome.frames);
      return 1;
    }
  } else {
    shutDown();
  }
  engine::TextRenderer::install(nullptr);
  if (options.onEnd) options.onEnd(outcome.frames);
  return outcome.code;
}
