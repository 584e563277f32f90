// The launcher: prepares the files, the host and, unless one is configured,
// an in-process ranking server, and launches the game in a window or
// headless: the loading scene, then, once every store has started (reported
// in full), the opening on a first start and the main scene on later ones.
// With --showcase the engine showcase follows the start-up instead. A run
// ends with one line: stage, run, currencies, frames.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "InProcessRanking.h"
#include "LaunchReport.h"
#include "ScriptedInput.h"
#include "Showcase.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "frame/GameApplication.h"
#include "frame/LoadingScene.h"
#include "host/DesktopHost.h"

namespace {

// A screenshot asked for without a length is taken this far into the run.
constexpr double kScreenshotSeconds = 3.0;

struct Options {
  std::string dataDir;
  std::string contentDir;
  std::optional<uint64_t> seed;
  bool showcase = false;
  std::vector<std::string> taps;
  GameRunOptions run;
};

void prepareFiles(const Options& options) {
  auto& files = engine::Files::getInstance();
  if (!options.dataDir.empty()) files.setWritableDir(options.dataDir);
  // The search paths follow from the writable directory; the launch sets them.
  if (!options.contentDir.empty()) files.setContentRoots({options.contentDir});
}

void addOptions(CLI::App& app, Options& options) {
  app.add_option("--data-dir", options.dataDir, "writable directory (saves, settings)");
  app.add_option("--content-dir", options.contentDir, "packaged content root");
  app.add_option("--seed", options.seed, "seed every random draw, for a reproducible run");
  app.add_flag("--headless", options.run.headless,
               "run without a window, on a virtual clock as fast as the CPU allows; nobody can "
               "touch the screen, so the opening of a first start is touched at its centre once "
               "its text has scrolled in");
  app.add_option("--seconds", options.run.seconds,
                 "stop after this many seconds (game time when headless; default: until the "
                 "window is closed, 10 s headless)")
      ->check(CLI::Range(0.001, 1.0e9));
  app.add_option("--screenshot", options.run.screenshot,
                 "save the frame shown at the end as a PNG (640 x 1136); without --seconds it "
                 "is taken 3 s in");
  app.add_option("--tap", options.taps,
                 "tap the design point X,Y (320 x 568 points, origin lower left) T seconds into "
                 "the run, written X,Y@T; may be given more than once")
      ->check([](const std::string& text) {
        return parseScriptedTap(text) ? std::string() : "expected X,Y@T, e.g. 160,25@15";
      });
  app.add_flag("--showcase", options.showcase,
               "show the engine showcase after the start-up instead of the game");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Zentrel: an idle RPG"};
  Options options;
  addOptions(app, options);
  CLI11_PARSE(app, argc, argv);
  if (!options.run.screenshot.empty() && !options.run.seconds)
    options.run.seconds = kScreenshotSeconds;
  for (const std::string& tap : options.taps)
    options.run.taps.push_back(*parseScriptedTap(tap));

  engine::Random::seed(options.seed);
  prepareFiles(options);
  DesktopHostOptions hostOptions;
  hostOptions.openUrls = !options.run.headless;
  DesktopHost::install(hostOptions);

  std::printf("zentrel %s\n", ZENTREL_VERSION);
  std::printf("writable directory: %s\n", engine::Files::getInstance().writableDir().c_str());
  std::string roots;
  for (const auto& root : engine::Files::getInstance().getContentRoots())
    roots += (roots.empty() ? "" : ", ") + root;
  std::printf("content: %s\n", roots.c_str());
  printHostReport(stdout);
  // Without a configured ranking server the game runs one itself.
  std::unique_ptr<InProcessRanking> ranking = InProcessRanking::start(stdout);
  std::fflush(stdout);

  bool startedUp = false;
  GameApplication::getInstance().setNextSceneFactory(
      [&startedUp, showcase = options.showcase](const StartUpResult& result) {
        startedUp = true;
        printLoadedState(stdout, result);
        std::fflush(stdout);
        return showcase ? showcase::createOpening() : LoadingScene::defaultNextScene(result);
      });
  options.run.onEnd = [&startedUp](int64_t frames) {
    printEndLine(stdout, startedUp, frames);
    std::fflush(stdout);
  };
  const int code = runGame(options.run);
  ranking.reset();
  return code;
}
