// zentrel-sim: plays the real game headless for some game days with a
// scripted player and writes its time series, milestones and plots.
//
//   zentrel-sim --days D --strategy greedy|idle --seed S --out DIR
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "Simulation.h"

// Fills a SimOptions from the command line, runs one simulation with it and prints a one-line
// summary. Exit code 1 with a message on stderr means the run itself failed; bad arguments end the
// program earlier, with CLI11's own code.
int main(int argc, char** argv) {
  CLI::App app{"Zentrel simulator: the real game played headless by a scripted player"};
  sim::SimOptions options;
  std::string strategy = "greedy";
  // Options bind by reference, so one left out keeps the value its variable already holds.
  app.add_option("--days", options.days, "game days to play")->check(CLI::Range(0.001, 365.0));
  app.add_option("--strategy", strategy, "greedy (plays all the time) or idle (twice a day)")
      ->check(CLI::IsMember({"greedy", "idle"}));
  app.add_option("--seed", options.seed, "seed of every random draw");
  app.add_option("--sample-every", options.sampleEvery,
                 "game seconds between two rows of the time series (default 600)")
      ->check(CLI::Range(1.0, 86400.0));
  app.add_option("--act-every", options.actEvery,
                 "game seconds between two looks at the screens of the greedy player (default 5)")
      ->check(CLI::Range(1.0, 3600.0));
  app.add_option("--out", options.out, "a fresh writable folder for the saves and the report")
      ->required();
  // Returns from main on a parse error or --help, so nothing below sees unchecked values.
  CLI11_PARSE(app, argc, argv);
  // Dereferenced without a test because IsMember admits just greedy and idle; a name added there
  // must also be known to strategyNamed.
  options.strategy = *sim::strategyNamed(strategy);
  options.log = stdout;

  const sim::SimResult result = sim::runSimulation(options);
  if (!result.ok) {
    std::fprintf(stderr, "zentrel-sim: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("%s: best stage %d, run %d, %d purchases, %d reincarnations, %d arena fights\n",
              sim::strategyName(options.strategy), result.maxStage, result.run,
              result.counts.total(), result.counts.reincarnations, result.counts.arenaFights);
  return 0;
}
