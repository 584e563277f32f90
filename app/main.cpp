// The launcher: prepares the files and the host, launches the game, which
// starts every store on its first frame, reports what it loaded, then goes on
// to the engine showcase in a window or headless (the showcase stands in for
// the game's scenes).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "GameRun.h"
#include "LaunchReport.h"
#include "Showcase.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "frame/GameApplication.h"
#include "host/DesktopHost.h"

namespace {

struct Options {
  std::string dataDir;
  std::string contentDir;
  std::optional<uint64_t> seed;
  GameRunOptions run;
};

void prepareFiles(const Options& options) {
  auto& files = engine::Files::getInstance();
  if (!options.dataDir.empty()) files.setWritableDir(options.dataDir);
  // The search paths follow from the writable directory; the launch sets them.
  if (!options.contentDir.empty()) files.setContentRoots({options.contentDir});
}

// After the start-up step: what it loaded, then the showcase.
std::unique_ptr<engine::Scene> afterStartUp(const StartUpResult& result) {
  printLoadedState(stdout, result);
  std::fflush(stdout);
  return showcase::createOpening();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Zentrel: an idle RPG"};
  Options options;
  app.add_option("--data-dir", options.dataDir, "writable directory (saves, settings)");
  app.add_option("--content-dir", options.contentDir, "packaged content root");
  app.add_option("--seed", options.seed, "seed every random draw, for a reproducible run");
  app.add_flag("--headless", options.run.headless, "run without a window");
  app.add_option("--seconds", options.run.seconds,
                 "stop after this many seconds (game time when headless; default: until the "
                 "window is closed, 10 s headless)")
      ->check(CLI::Range(0.001, 1.0e9));
  app.add_option("--screenshot", options.run.screenshot,
                 "save the frame shown at the end as a PNG (640 x 1136)");
  CLI11_PARSE(app, argc, argv);
  // A screenshot wants the showcase on screen, not the opening.
  if (!options.run.screenshot.empty() && !options.run.seconds) options.run.seconds = 3.0;

  engine::Random::seed(options.seed);
  prepareFiles(options);
  DesktopHostOptions hostOptions;
  hostOptions.openUrls = !options.run.headless;
  DesktopHost::install(hostOptions);

  std::printf("zentrel %s\n", ZENTREL_VERSION);
  std::printf("writable directory: %s\n",
              engine::Files::getInstance().writableDir().c_str());
  printHostReport(stdout);
  std::fflush(stdout);
  GameApplication::getInstance().setNextSceneFactory(afterStartUp);
  return runGame(options.run);
}
