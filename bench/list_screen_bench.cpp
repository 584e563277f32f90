// Every menu page's sub-screen drawn, to find the busiest list screen: the
// main scene on the packaged content with the battle strip kept at its
// busiest (MainSceneBench.h), the player rich enough that every buy and
// level-up button is live, and one page open in its framed sub-screen.
//
// Per frame of continuing play the draw is timed as the window does it (the
// draw list built and drawn by the SDL software renderer into its 640 × 1136
// target, new label textures uploaded); the logic step between two draws is
// not. Each page reports the mean, the 99th percentile, the slowest frame and
// the number of draw commands. Argument: the page (ZTMenuType).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "BenchMain.h"
#include "FrameBench.h"
#include "engine/render/RenderContext.h"
#include "frame/ZTMenuType.h"
#include "state/AppData.h"

namespace {

constexpr int kSettleFrames = 30;

void BM_ListScreenFrameDraw(benchmark::State& state) {
  const auto page = static_cast<ZTMenuType>(state.range(0));
  MainSceneBench bench;
  AppData::getInstance().addCoin(1e300);
  AppData::getInstance().addGem(1e9);
  bench.scene()->selectedMenu(page, ZtMonsterAttributeType1);
  for (int frame = 0; frame < kSettleFrames; ++frame) {
    bench.keepBusy();
    bench.stepFrame();
  }
  auto renderer = warmSceneRenderer(state);
  if (!renderer) return;
  auto& runner = engine::SceneRunner::getInstance();
  // A look at what is measured: ZENTREL_BENCH_SCREENSHOT=frame.png, and
  // frame.png.sdl.png, the same frame drawn by SDL alone.
  if (const char* path = getenv("ZENTREL_BENCH_SCREENSHOT")) {
    renderer->saveScreenshot(path);
    renderer->setAffineRaster(false);
    runner.drawFrame(*renderer);
    renderer->saveScreenshot(std::string(path) + ".sdl.png");
    renderer->setAffineRaster(true);
    runner.drawFrame(*renderer);
  }
  FrameTimes frames;
  for (auto _ : state) {
    bench.keepBusy();
    bench.stepFrame();
    frames.time(state, [&] { runner.drawFrame(*renderer); });
  }
  frames.report(state);
  engine::DrawList list;
  runner.buildDrawList(list);
  state.counters["commands"] = static_cast<double>(list.commands().size());
  reportComplaints(state, bench);
  renderer.reset();
}
BENCHMARK(BM_ListScreenFrameDraw)
    ->DenseRange(ZTMenuTypeQuest, ZTMenuTypeMixItem)
    ->ArgName("page")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv);
}
