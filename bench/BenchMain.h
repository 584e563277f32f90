// The main function of the benchmark programs. The game's benchmarks draw
// with the software renderer and play sounds into nothing, so SDL is told
// that no display or sound card is needed (unless the caller's environment
// says otherwise). A benchmark that starts programs of its own, which must
// find the real display, leaves the environment alone.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

enum class BenchDevices { None, AsGiven };

inline int runBenchmarks(int argc, char** argv, BenchDevices devices = BenchDevices::None) {
  if (devices == BenchDevices::None) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
