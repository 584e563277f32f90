// The launcher: prepares the files, the host and the stores, reports what it
// loaded, then runs the engine showcase in a window or headless.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "LaunchReport.h"
#include "ShowcaseRun.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Random.h"
#include "frame/SearchPaths.h"
#include "host/DesktopHost.h"

namespace {

struct Options {
  std::string dataDir;
  std::string contentDir;
  std::optional<uint64_t> seed;
  ShowcaseRunOptions run;
};

void prepareFiles(const Options& options) {
  auto& files = engine::FileUtils::getInstance();
  if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
  if (!options.contentDir.empty()) files.setContentRoots({options.contentDir});
  configureSearchPaths();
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
              engine::FileUtils::getInstance().getWritablePath().c_str());
  printLaunchReport(stdout);
  std::fflush(stdout);
  return runShowcase(options.run);
}
