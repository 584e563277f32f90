// The launcher: prepares the files, the host and the stores, and reports what
// it loaded. Later it opens the game in a window or runs it headless.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "LaunchReport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Random.h"
#include "frame/SearchPaths.h"
#include "host/DesktopHost.h"

namespace {

struct Options {
  std::string dataDir;
  std::string contentDir;
  std::optional<uint64_t> seed;
  bool headless = false;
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
  app.add_flag("--headless", options.headless, "run without a window");
  CLI11_PARSE(app, argc, argv);

  engine::Random::seed(options.seed);
  prepareFiles(options);
  DesktopHostOptions hostOptions;
  hostOptions.openUrls = !options.headless;
  DesktopHost::install(hostOptions);

  std::printf("zentrel %s\n", ZENTREL_VERSION);
  std::printf("writable directory: %s\n",
              engine::FileUtils::getInstance().getWritablePath().c_str());
  printLaunchReport(stdout);
  return 0;
}
