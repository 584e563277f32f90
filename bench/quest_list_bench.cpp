// The business list at its busiest: every business bought (level 50), the
// odd ones in 24-hour operation and the even ones on single runs started
// again as soon as they are paid, so every row runs, its picture pulses and
// its time bar moves every frame. The battle strip above is kept at its
// busiest as in main_scene_bench (MainSceneBench.h), so the figures compare
// with that benchmark's busiest frame.
//
// Measured apart, per frame of continuing play:
// - the logic step: one main-loop step of 1/60 s without drawing;
// - the draw: the frame's draw list built and drawn by the SDL software
//   renderer into its 640 × 1136 target, new label textures included.
// Each reports the 99th percentile and the slowest frame beside the mean.
// The logic step is also measured with the list closed (the heroes' page
// open instead) and the businesses running all the same, which separates the
// screen's own cost from the businesses' ticks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "BenchMain.h"
#include "FrameBench.h"
#include "engine/render/RenderContext.h"
#include "roster/QuestData.h"
#include "roster/QuestListLayer.h"
#include "state/AppData.h"

namespace {

constexpr int kLevel = 50;
constexpr int kSettleFrames = 30;

std::string idOf(const engine::Value& entry) {
  return engine::valueAt(entry.asMap(), "quest_id").asString();
}

// The main scene with the business list open and every business running.
class QuestListBench {
 public:
  explicit QuestListBench(bool listOpen = true) {
    QuestData& quests = QuestData::getInstance();
    AppData::getInstance().addCoin(1e300);
    AppData::getInstance().addGem(1e9);
    bool forGood = true;
    for (const engine::Value& entry : quests.getQuestList()) {
      const std::string id = idOf(entry);
      for (int level = 0; level < kLevel; ++level)
        quests.leveUp(id);
      if (forGood)
        quests.setAutoQuest(id, ZtUseAutoTypeGem);
      else
        quests.startQuest(id);
      forGood = !forGood;
    }
    if (listOpen) scene_.scene()->selectedMenu(ZTMenuTypeQuest, ZtMonsterAttributeType1);
    for (int frame = 0; frame < kSettleFrames; ++frame)
      step();
  }

  QuestListLayer* screen() const {
    MainScene* main = scene_.scene();
    return main ? dynamic_cast<QuestListLayer*>(main->getChildByTag(QuestListTag::kScreen))
                : nullptr;
  }

  // Starts again every single run that has been paid, as a player tapping
  // its start button would, and keeps the strip busy; untimed.
  void keepBusy() {
    QuestListLayer* list = screen();
    for (const engine::Value& entry : QuestData::getInstance().getQuestList()) {
      const engine::ValueMap& quest = entry.asMap();
      if (engine::valueAt(quest, "auto").asInt() == 1) continue;
      if (engine::valueAt(quest, "quest_now_second").asInt() != 0) continue;
      if (engine::valueAt(quest, "once_end").asInt() != 0) continue;
      const std::string id = idOf(entry);
      QuestData::getInstance().startQuest(id);
      if (list) list->rebuildRowOf(id);
    }
    scene_.keepBusy();
  }

  void step() {
    keepBusy();
    scene_.stepFrame();
  }

  const MainSceneBench& scene() const { return scene_; }
  MainSceneBench& scene() { return scene_; }

 private:
  MainSceneBench scene_;
};

void reportComplaints(benchmark::State& state, const QuestListBench& bench, bool listOpen = true) {
  reportComplaints(state, bench.scene());
  if (listOpen && !bench.screen()) state.SkipWithError("the business list did not open");
}

// Argument 1: the list open; 0: closed, the businesses running all the same.
void BM_QuestListLogicStep(benchmark::State& state) {
  const bool listOpen = state.range(0) != 0;
  QuestListBench bench(listOpen);
  FrameTimes frames;
  for (auto _ : state) {
    bench.keepBusy();
    frames.time(state, [&] { bench.scene().stepFrame(); });
  }
  frames.report(state);
  reportComplaints(state, bench, listOpen);
}
BENCHMARK(BM_QuestListLogicStep)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("listOpen")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_QuestListFrameDraw(benchmark::State& state) {
  QuestListBench bench;
  auto renderer = warmSceneRenderer(state);
  if (!renderer) return;
  auto& runner = engine::SceneRunner::getInstance();
  // A look at what is measured: ZENTREL_BENCH_SCREENSHOT=frame.png.
  if (const char* path = getenv("ZENTREL_BENCH_SCREENSHOT")) renderer->saveScreenshot(path);
  FrameTimes frames;
  engine::DrawList list;
  for (auto _ : state) {
    bench.step();
    frames.time(state, [&] { runner.drawFrame(*renderer); });
  }
  frames.report(state);
  runner.buildDrawList(list);
  state.counters["commands"] = static_cast<double>(list.commands().size());
  renderer.reset();
  reportComplaints(state, bench);
}
BENCHMARK(BM_QuestListFrameDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarks(argc, argv);
}
