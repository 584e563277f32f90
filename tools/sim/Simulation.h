// One simulated player over some game days: the world, the scripted player
// and its strategy, the record and the files it leaves in the output folder.
//
// Strategies:
// - "greedy": plays all the time and looks at the screens every few game
//   seconds; reincarnates once no new stage has come for a while; fights
//   the arena whenever the stamina is full.
// - "idle": opens the game twice a day for a few minutes, acts as often as
//   the greedy player meanwhile, fights the arena on whatever stamina there
//   is, and reincarnates when a session brought almost no new stage; between
//   sessions the game is closed (quit, not just in the background) and only
//   the clock moves, so the businesses earn what the game's rules give for
//   time away.
//
// The output folder gets the saves (ztmaster/, UserDefault.plist, the
// ranking server's store), "timeline.csv", "milestones.csv", "milestones.md",
// "summary.txt" and, when gnuplot is installed, the plots (Plots.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "ScriptedPlayer.h"

namespace sim {

struct SimOptions {
  double days = 1.0;
  Strategy strategy = Strategy::Greedy;
  uint64_t seed = 1;
  std::string out;  // a fresh writable folder
  bool plots = true;
  std::FILE* log = nullptr;  // progress lines; null: none
  // Game seconds between two looks at the screens.
  double actEvery = 5.0;
  // Game seconds between two rows of the time series while the game is open.
  double sampleEvery = 600.0;
};

struct SimResult {
  bool ok = false;
  std::string error;
  int maxStage = 0;
  int run = 0;
  PlayerCounts counts;
  std::string effects;  // the effect multipliers at the last look (effectLine())
  int warnings = 0;     // warning and error lines of the game's log
};

std::optional<Strategy> strategyNamed(const std::string& name);
const char* strategyName(Strategy strategy);

SimResult runSimulation(const SimOptions& options);

}  // namespace sim
