// The launcher: prepares the files, the host and, unless one is configured,
// an in-process ranking server, and launches the game in a window or
// headless: the loading scene, then, once every store has started (reported
// in full), the opening on a first start and the main scene on later ones.
// With --showcase the engine showcase follows the start-up instead. A run
// ends with one line: stage, run, currencies, frames.
//
// --record FILE records the run (Recorder.h); --replay FILE plays a record
// again headless (Replayer.h), in a data directory that must be empty or
// new, into which the record's files are put first.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DataSnapshot.h"
#include "GameRun.h"
#include "InProcessRanking.h"
#include "LaunchReport.h"
#include "RankingRelay.h"
#include "RecordFile.h"
#include "Recorder.h"
#include "ScriptedInput.h"
#include "Showcase.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "frame/GameApplication.h"
#include "frame/LoadingScene.h"
#include "frame/Settings.h"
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
  std::string recordPath;
  std::string replayPath;
  GameRunOptions run;
};

// Folders given on the command line are made absolute: the file layer reads
// a relative path as a resource name to look up in the content, so a relative
// data folder's settings would never be found.
std::string absoluteFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute.lexically_normal().string();
}

void prepareFiles(const Options& options) {
  auto& files = engine::Files::getInstance();
  if (!options.dataDir.empty()) files.setWritableDir(absoluteFolder(options.dataDir));
  // The search paths follow from the writable directory; the launch sets them.
  if (!options.contentDir.empty()) files.setContentRoots({absoluteFolder(options.contentDir)});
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
  CLI::Option* showcase =
      app.add_flag("--showcase", options.showcase,
                   "show the engine showcase after the start-up instead of the game");
  CLI::Option* record =
      app.add_option("--record", options.recordPath,
                     "record the run into FILE: the data directory's files, the seed (one is "
                     "drawn when none is given), every touch, window and host event, each "
                     "frame's time; --replay plays it again")
          ->excludes(showcase);
  app.add_option("--replay", options.replayPath,
                 "play a record made with --record again, headless, in an empty or new data "
                 "directory; says whether the saves end as the record's did")
      ->excludes(record)
      ->excludes(showcase)
      ->excludes("--seed")
      ->excludes("--tap")
      ->excludes("--seconds");
}

constexpr const char* kServerUrlKey = "ranking_server_url";

// Puts the relay between the game and its ranking server for a recorded run,
// or answers from the record in a replay. Null when there is nothing to
// relay or the relay cannot start (said in a line).
std::unique_ptr<RankingRelay> startRelay(const RunRecord* replay,
                                         const std::shared_ptr<Recorder>& recorder) {
  Settings& settings = Settings::getInstance();
  std::string why;
  std::unique_ptr<RankingRelay> relay;
  if (replay) {
    relay = RankingRelay::replay(replay->answers, &why);
  } else {
    const std::string upstream = settings.getString(kServerUrlKey);
    if (upstream.empty()) return nullptr;
    relay = RankingRelay::forward(upstream, &why);
  }
  if (!relay) {
    std::printf("ranking: %s\n", why.c_str());
    return nullptr;
  }
  settings.set(kServerUrlKey, engine::Value(relay->baseUrl()));
  std::printf("ranking: %s at %s\n",
              replay ? "the record's answers" : "answers recorded through a relay",
              relay->baseUrl().c_str());
  if (recorder) recorder->setAnswerSource([raw = relay.get()] { return raw->answers(); });
  return relay;
}

// A record's seed: the one given, else a fresh one, so that the replay draws
// what the run drew.
uint64_t recordSeed(const std::optional<uint64_t>& given) {
  if (given) return *given;
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) | device();
}

// Reads the record and puts its files into the fresh data directory. False,
// with one line, when the replay cannot start.
bool prepareReplay(const std::string& path, RunRecord& record) {
  std::string why;
  std::optional<RunRecord> read = readRecordFile(path, &why);
  if (!read) {
    std::printf("replay: refused %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  record = std::move(*read);
  const std::string dir = engine::Files::getInstance().writableDir();
  if (!data_snapshot::isEmpty(dir)) {
    std::printf(
        "replay: the data directory %s is not empty; a replay starts from the record's "
        "files in an empty or new one (--data-dir)\n",
        dir.c_str());
    return false;
  }
  if (!data_snapshot::restore(dir, record.files, &why)) {
    std::printf("replay: %s\n", why.c_str());
    return false;
  }
  if (record.build != ZENTREL_VERSION)
    std::printf("replay: recorded by build %s, replayed by %s; the run may differ\n",
                record.build.c_str(), ZENTREL_VERSION);
  std::printf("replay: %s, %s run, seed %llu, %zu files\n", path.c_str(),
              record.window ? "window" : "headless", static_cast<unsigned long long>(record.seed),
              record.files.size());
  return true;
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

  prepareFiles(options);
  // A recorded or replayed run reads time from a clock of its own from the
  // very start, and draws from a seeded source.
  std::unique_ptr<engine::ScopedVirtualClock> runClock;
  RunRecord replay;
  if (!options.replayPath.empty()) {
    if (!prepareReplay(options.replayPath, replay)) return 2;
    options.seed = replay.seed;
    options.run.replay = &replay;
    options.run.headless = true;
    options.run.start = replay.start;
  } else if (!options.recordPath.empty()) {
    RunRecord header;
    header.build = ZENTREL_VERSION;
    header.seed = recordSeed(options.seed);
    header.start = engine::SystemClock().now();
    options.seed = header.seed;
    options.run.start = header.start;
    std::string why;
    options.run.recorder = Recorder::start(
        options.recordPath, engine::Files::getInstance().writableDir(), std::move(header), &why);
    if (!options.run.recorder) {
      std::printf("record: cannot record: %s\n", why.c_str());
      return 2;
    }
    std::printf("record: %s, seed %llu\n", options.recordPath.c_str(),
                static_cast<unsigned long long>(*options.seed));
  }
  if (options.run.recorder || options.run.replay) {
    runClock = std::make_unique<engine::ScopedVirtualClock>(options.run.start);
    options.run.clock = &runClock->clock();
  }
  engine::Random::seed(options.seed);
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
  // Without a configured ranking server the game runs one itself. A replay
  // starts it as the recorded run did, though the record's answers are
  // given instead of its own: the server's clock keeps its place in each
  // step's work as in the recorded run.
  std::unique_ptr<InProcessRanking> ranking = InProcessRanking::start(stdout);
  std::unique_ptr<RankingRelay> relay;
  if (options.run.replay || options.run.recorder)
    relay = startRelay(options.run.replay, options.run.recorder);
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
  relay.reset();
  ranking.reset();
  return code;
}
