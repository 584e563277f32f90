/*
 * Runs one player from an empty output folder to a finished set of result files. The strategy's
 * loop alternates between letting the game run and letting the player act, and feeds the record
 * after each look; both loops share one Run, which carries the references and the sampling and day
 * counters. The world has to be launched before the stores are read, and the last row has to be
 * taken before it quits, because the final stage and run number come from that row.
 */
#include "Simulation.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Plots.h"
#include "ScriptedPlayer.h"
#include "SimRecord.h"
#include "SimWorld.h"
#include "engine/core/Log.h"
#include "frame/Common.h"
#include "state/AppData.h"

namespace sim {

namespace {

constexpr double kDay = 86400.0;
// The greedy player reincarnates once no new stage has come for this long.
constexpr double kStallSeconds = 20 * 60.0;
// The idle player's day: two sessions, twelve hours apart, of a few minutes.
constexpr double kSessionEvery = 12 * 3600.0;
constexpr double kSessionSeconds = 5 * 60.0;
// A session that brought fewer new stages than this has stalled.
constexpr int kIdleStallStages = 2;
constexpr int kShownWarnings = 20;

// Filled by position in runSimulation(), so the order of the members up to `title` matters. It
// refers to locals there and must not outlive them.
struct Run {
  const SimOptions& options;
  SimWorld& world;
  SimRecord& record;
  ScriptedPlayer& player;
  SimResult& result;
  double end;
  std::string folder;
  std::string title;
  double nextSample = 0;
  int nextDay = 1;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

  void sample(bool open) {
    record.add(takeSample(world.elapsed(), open));
    // The closing row of an idle session leaves the effects as the last open row found them.
    if (open) result.effects = effectLine();
    nextSample = world.elapsed() + options.sampleEvery;
  }

  void progress() {
    if (world.elapsed() < nextDay * kDay) return;
    // Computed from the clock instead of counted up, so a jump over several days gives one report:
    // at 3.2 days nextDay becomes 4 and the line says day 3.
    nextDay = static_cast<int>(world.elapsed() / kDay) + 1;
    // The files so far, so that a long run shows its first days already.
    record.write(folder, title);
    if (!options.log) return;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    AppData& app = AppData::getInstance();
    std::fprintf(options.log, "%s: day %d: stage %d (best %d), run %d, %d purchases (%.0f s)\n",
                 strategyName(options.strategy), nextDay - 1, app.getNowStageMain(),
                 app.getMaxStageMain(), app.getReincarnationCount(), player.counts().total(), wall);
    std::fflush(options.log);
  }

  // Plays until the next look at the screens, then looks.
  void playAndLook() {
    // The rate is taken before act() spends anything, so the player's purchases there do not lower
    // it: 1000 gold growing to 1500 in 5 s is 100 per second.
    const double before = AppData::getInstance().getCoin().toDouble();
    world.play(options.actEvery);
    player.noteGoldRate((AppData::getInstance().getCoin().toDouble() - before) / options.actEvery);
    player.act();
    record.checkProgress(world.elapsed());
    if (world.elapsed() >= nextSample) sample(true);
    progress();
  }
};

// Progress is measured within the current run, not against the best stage ever. If the last new
// stage came at 3000 s, the run counts as stalled from 4200 s on, and the player is asked again at
// each look until it reincarnates. Both marks are then reset; otherwise the new run's low stages
// would not count as progress.
void playGreedy(Run& run) {
  int bestInRun = 0;
  double advancedAt = 0;
  while (run.world.elapsed() < run.end) {
    run.playAndLook();
    AppData& app = AppData::getInstance();
    if (app.getNowStageMain() > bestInRun) {
      bestInRun = app.getNowStageMain();
      advancedAt = run.world.elapsed();
    }
    if (Common::getInstance().getStamina() == Common::kMaxStamina) run.player.fightArena();
    if (run.player.reincarnateIfStalled(run.world.elapsed() - advancedAt >= kStallSeconds)) {
      bestInRun = 0;
      advancedAt = run.world.elapsed();
      run.record.checkProgress(run.world.elapsed());
      run.sample(true);
    }
  }
}

bool playIdle(Run& run) {
  for (double session = 0; session < run.end; session += kSessionEvery) {
    // Sessions start at fixed multiples of twelve hours, so an overrun does not shift the next
    // one: a session closed at 310 s is followed by 42890 s of closed time. The game is not
    // running at this point; quit() ended the previous session.
    run.world.passTime(session - run.world.elapsed());
    std::string why;
    if (!run.world.launch(&why)) {
      run.result.error = "the game did not start: " + why;
      return false;
    }
    run.sample(true);
    const int stageAtStart = AppData::getInstance().getNowStageMain();
    const double until = std::min(session + kSessionSeconds, run.end);
    bool foughtArena = false;
    while (run.world.elapsed() < until) {
      run.playAndLook();
      if (!foughtArena) {
        run.player.fightArena();
        foughtArena = true;
      }
    }
    // Compared before reincarnating, which changes the current stage. Going from stage 40 to 41 is
    // one new stage, fewer than two, and counts as stalled.
    const bool stalled = AppData::getInstance().getNowStageMain() - stageAtStart < kIdleStallStages;
    if (run.player.reincarnateIfStalled(stalled)) {
      run.record.checkProgress(run.world.elapsed());
      run.player.act();  // spend the crystals before closing
    }
    run.sample(false);
    run.world.quit();
  }
  return true;
}

void writeSummary(const std::string& path, const SimOptions& options, const SimResult& result,
                  double wallSeconds) {
  std::ofstream out(path);
  const PlayerCounts& c = result.counts;
  out << "strategy " << strategyName(options.strategy) << ", seed " << options.seed << ", "
      << options.days << " game days, " << wallSeconds << " s wall\n"
      << "best stage " << result.maxStage << ", run " << result.run << "\n"
      << "hero levels " << c.heroLevels << ", business levels " << c.businessLevels
      << ", 24-hour businesses " << c.autoBusinesses << ", single runs started " << c.runsStarted
      << "\n"
      << "item and shop levels " << c.effectLevels << ", companions " << c.companions
      << ", formations " << c.formations << ", gacha draws " << c.gachaDraws << "\n"
      << "reincarnations " << c.reincarnations << ", arena fights " << c.arenaFights
      << ", login presents " << c.loginBonuses << ", explanation pages read " << c.tutorials << "\n"
      << "effects at the end: " << result.effects << "\n"
      << "warnings in the game's log " << result.warnings << "\n";
}

}  // namespace

std::optional<Strategy> strategyNamed(const std::string& name) {
  if (name == "greedy") return Strategy::Greedy;
  if (name == "idle") return Strategy::Idle;
  return std::nullopt;
}

const char* strategyName(Strategy strategy) {
  return strategy == Strategy::Idle ? "idle" : "greedy";
}

SimResult runSimulation(const SimOptions& options) {
  SimResult result;
  std::string out = options.out.empty() ? std::string("./") : options.out;
  if (out.back() != '/') out += '/';
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // launch() reads its state from this folder, so existing saves would make the run continue an
  // old game instead of starting fresh.
  if (std::filesystem::exists(out + "ztmaster") ||
      std::filesystem::exists(out + "UserDefault.plist")) {
    result.error = "the output folder " + out + " already holds saves; give a fresh one";
    return result;
  }
  if (!std::filesystem::is_directory(out)) {
    result.error = "cannot make the output folder " + out;
    return result;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  // Installed before the world exists, so that warnings during the start are counted too. Printing
  // stops after kShownWarnings lines, while the count goes on.
  engine::setLogSink([&result, log = options.log](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Info) return;
    if (log && result.warnings < kShownWarnings)
      std::fprintf(log, "game: %.*s\n", static_cast<int>(line.size()), line.data());
    ++result.warnings;
  });
  {
    SimWorld world(out, options.seed);
    SimRecord record;
    ScriptedPlayer player(world, record, options.strategy);
    char title[160];
    std::snprintf(title, sizeof title, "Milestones: %s, %g game days, seed %llu",
                  strategyName(options.strategy), options.days,
                  static_cast<unsigned long long>(options.seed));
    Run run{options, world, record, player, result, options.days * kDay, out, title};
    bool played = true;
    if (options.strategy == Strategy::Greedy) {
      std::string why;
      played = world.launch(&why);
      if (!played) result.error = "the game did not start: " + why;
      run.sample(true);
      if (played) playGreedy(run);
      if (played) run.sample(true);
    } else {
      played = playIdle(run);
    }
    // Taken from the last row and not from the stores, which an idle run has already dropped by
    // quitting.
    if (!record.samples().empty()) {
      result.maxStage = record.samples().back().maxStage;
      result.run = record.samples().back().run;
    }
    world.quit();
    result.counts = player.counts();
    // What was recorded is written even after a failed start, and an earlier error is kept over a
    // write error.
    if (!record.write(out, title) && result.error.empty())
      result.error = "could not write the record files in " + out;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    writeSummary(out + "summary.txt", options, result, wall);
    if (options.plots) {
      const std::string said = drawPlots(out, strategyName(options.strategy));
      if (options.log && !said.empty()) std::fprintf(options.log, "%s\n", said.c_str());
    }
    result.ok = played && result.error.empty();
  }
  // The sink holds a reference to the local `result`, so it has to go before the function returns.
  engine::setLogSink(nullptr);
  return result;
}

}  // namespace sim
