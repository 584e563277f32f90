#include "GameRun.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "ScriptedInput.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/SdlWindowLoop.h"
#include "engine/backend/sdl/TtfTextRenderer.h"
#include "engine/core/Clock.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameApplication.h"
#include "frame/SaveFile.h"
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

// What a run did: the exit code and the frames stepped.
struct RunOutcome {
  int code = 0;
  int64_t frames = 0;
};

RunOutcome runWindow(engine::SdlWindow& window, const GameRunOptions& options) {
  engine::SdlWindowLoop loop(window);
  auto state = std::make_shared<WindowState>();
  loop.setLifecycleHandlers(
      [state] {
        state->minimized = true;
        GameApplication::getInstance().applicationDidEnterBackground();
      },
      [state] {
        state->minimized = false;
        returnToForeground(state);
      });
  scripted_input::install(options.taps, false);
  GameApplication::getInstance().applicationDidFinishLaunching();
  const int64_t frames = loop.run(options.seconds.value_or(0.0));
  state->active = false;
  std::printf("window: %lld frames\n", static_cast<long long>(frames));
  if (!options.screenshot.empty() && !saveScreenshot(window.renderer(), options.screenshot))
    return {1, frames};
  return {0, frames};
}

RunOutcome runHeadless(const GameRunOptions& options) {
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
  if (options.screenshot.empty()) return {0, steps};
  auto renderer = engine::SdlRenderer::createOffscreen();
  return {renderer && saveScreenshot(*renderer, options.screenshot) ? 0 : 1, steps};
}

// Ends the game as closing the application does: the scenes leave (their
// exit work runs) and are destroyed, then every save still waiting for its
// end-of-frame write and the user defaults are written, so everything is on
// disk when the process ends.
void shutDown() {
  scripted_input::remove();
  engine::SceneRunner::getInstance().stop();
  engine::MainLoop::getInstance().step(0);  // destroys the scenes
  SaveFile::flushAll();
  engine::UserDefault::getInstance().writeNow();
}

}  // namespace

int runGame(const GameRunOptions& options) {
  std::unique_ptr<engine::SdlWindow> window;
  if (!options.headless) {
    std::string whyNot;
    window = engine::SdlWindow::open({"Zentrel"}, &whyNot);
    if (!window) std::printf("running headless: %s\n", whyNot.c_str());
  }
  // Real glyphs in both modes, so a headless screenshot shows real text.
  engine::TtfTextRenderer text;
  engine::TextRenderer::install(&text);

  const RunOutcome outcome = window ? runWindow(*window, options) : runHeadless(options);

  shutDown();
  engine::TextRenderer::install(nullptr);
  if (options.onEnd) options.onEnd(outcome.frames);
  return outcome.code;
}
