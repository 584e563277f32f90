// What the frame benchmarks share: each frame timed on its own (the mean the
// framework reports, the 99th percentile and the slowest frame besides), a
// software renderer that has drawn the scene's first frames, and the
// scene's complaints reported.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MainSceneBench.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/scene/SceneRunner.h"

// The timed frames of a per-frame case. The 99th percentile matters: the
// timers that run once a second fire in one frame of sixty.
class FrameTimes {
 public:
  // Runs one frame's work as the iteration's manual time.
  template <typename Work>
  void time(benchmark::State& state, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    seconds_.push_back(took);
  }
  void report(benchmark::State& state) {
    if (seconds_.empty()) return;
    std::sort(seconds_.begin(), seconds_.end());
    state.counters["p99_ms"] = seconds_[seconds_.size() * 99 / 100] * 1e3;
    state.counters["slowest_ms"] = seconds_.back() * 1e3;
  }

 private:
  std::vector<double> seconds_;
};

// The offscreen software renderer with the running scene drawn twice: the
// first frame uploads every texture, the second prepares the scaled copies,
// the start-up's cost (startup_bench) and not a frame of play. Null, and the
// benchmark skipped, when there is no renderer.
inline std::unique_ptr<engine::SdlRenderer> warmSceneRenderer(benchmark::State& state) {
  auto renderer = engine::SdlRenderer::createOffscreen();
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return nullptr;
  }
  auto& runner = engine::SceneRunner::getInstance();
  runner.drawFrame(*renderer);
  runner.drawFrame(*renderer);
  return renderer;
}

inline void reportComplaints(benchmark::State& state, const MainSceneBench& bench) {
  state.counters["complaints"] = bench.complaintCount();
  for (const std::string& line : bench.firstComplaints())
    std::fprintf(stderr, "scene complained: %s\n", line.c_str());
}
