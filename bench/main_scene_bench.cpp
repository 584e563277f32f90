// The busiest frame of the main scene on the packaged content: the battle
// running with an attack sequence in flight, every popup of a hit and the
// kill reward shower on screen, all ten drop slots full, the tab bar and the
// heroes' page open in its framed sub-screen (MainSceneBench.h).
//
// The frame's two halves are measured apart:
// - the logic step: one main-loop step of 1/60 s without drawing (timers,
//   the battle pace, actions, labels re-rendered as their text changes);
// - the software draw: the frame drawn by the SDL software renderer into
//   its 640 × 1136 target, with and without building the draw list.
// Frames differ (a blow, a kill, a stage clear, the once-a-second timers),
// so the per-frame cases time each frame of continuing play on its own and
// report the 99th percentile and the slowest frame besides the mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "BenchMain.h"
#include "FrameBench.h"
#include "engine/render/RenderContext.h"

namespace {

// One logic step per iteration, the popups and drops topped up untimed
// before it.
void BM_MainSceneLogicStep(benchmark::State& state) {
  MainSceneBench bench;
  FrameTimes frames;
  for (auto _ : state) {
    bench.keepBusy();
    frames.time(state, [&] { bench.stepFrame(); });
  }
  frames.report(state);
  reportComplaints(state, bench);
}
BENCHMARK(BM_MainSceneLogicStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The scene at its busiest with a blow of the battle flow under way: the
// popups kept on screen frame after frame, until an attack sequence plays
// while the reward shower is old enough to show its amounts.
void showBusiestFrame(MainSceneBench& bench) {
  constexpr int kRewordShownFrames = 66;  // the amounts appear after S (1 s)
  constexpr int kMaxFrames = 600;
  engine::Node::Handle reword;  // a weak handle: an address may be reused
  int rewordAge = 0;
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    bench.keepBusy();
    engine::Node* now = bench.scene()->getChildByTag(MainSceneTag::kRewordPopup);
    if (now && reword.get() == now) {
      ++rewordAge;
    } else {
      reword = now ? now->handle() : engine::Node::Handle();
      rewordAge = 0;
    }
    if (rewordAge >= kRewordShownFrames && bench.attackInFlight()) return;
    bench.stepFrame();
  }
}

// Building the sorted draw list of the busiest frame (visiting the scene).
void BM_MainSceneDrawList(benchmark::State& state) {
  MainSceneBench bench;
  showBusiestFrame(bench);
  engine::DrawList list;
  for (auto _ : state) {
    engine::SceneRunner::getInstance().buildDrawList(list);
    benchmark::DoNotOptimize(list.commands().data());
  }
  state.counters["commands"] = static_cast<double>(list.commands().size());
  reportComplaints(state, bench);
}
BENCHMARK(BM_MainSceneDrawList)->Unit(benchmark::kMicrosecond);

// Drawing the busiest frame's list again and again: the rasterising alone,
// every texture already uploaded. Argument: whether the renderer's own span
// drawing is on (1, as the game draws) or every draw goes through SDL (0).
void BM_MainSceneSoftwareDraw(benchmark::State& state) {
  MainSceneBench bench;
  showBusiestFrame(bench);
  auto renderer = engine::SdlRenderer::createOffscreen();
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  renderer->setAffineRaster(state.range(0) != 0);
  engine::DrawList list;
  engine::SceneRunner::getInstance().buildDrawList(list);
  // The first frame uploads the textures, the second prepares the scaled copies.
  renderer->drawFrame(list);
  renderer->drawFrame(list);
  // A look at what is measured: ZENTREL_BENCH_SCREENSHOT=frame.png (and
  // frame.png.sdl.png drawn by SDL alone).
  if (const char* path = getenv("ZENTREL_BENCH_SCREENSHOT"))
    renderer->saveScreenshot(std::string(path) + (state.range(0) ? "" : ".sdl.png"));
  for (auto _ : state)
    renderer->drawFrame(list);
  state.counters["commands"] = static_cast<double>(list.commands().size());
  state.counters["textures"] = static_cast<double>(renderer->cachedTextureCount());
  renderer.reset();
  reportComplaints(state, bench);
}
BENCHMARK(BM_MainSceneSoftwareDraw)
    ->ArgName("own_spans")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// Each frame of continuing busy play drawn as the window draws it: the draw
// list built and drawn, new label textures uploaded as they appear. The
// logic step between two draws is not timed, nor the scene's first frames.
void BM_MainSceneFrameDraw(benchmark::State& state) {
  MainSceneBench bench;
  showBusiestFrame(bench);
  auto renderer = warmSceneRenderer(state);
  if (!renderer) return;
  auto& runner = engine::SceneRunner::getInstance();
  FrameTimes frames;
  for (auto _ : state) {
    bench.keepBusy();
    bench.stepFrame();
    frames.time(state, [&] { runner.drawFrame(*renderer); });
  }
  frames.report(state);
  renderer.reset();
  reportComplaints(state, bench);
}
BENCHMARK(BM_MainSceneFrameDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv);
}
