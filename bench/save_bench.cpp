// What a save costs, and how often play writes.
//
// BM_SaveWrite writes the game state document through SaveFile (a temporary
// file, flushed, the old file kept as its last good copy, renamed over, the
// folder flushed); BM_RawWrite writes the same bytes with nothing but
// write, fsync and rename, side by side in the same folder. Their ratio is
// the price of the save's guarantees.
//
// BM_GameMinute plays one game minute on the packaged content the way the
// main scene drives the stores (an attack per attack interval, the business,
// effect-turn and item ticks, the drop clock) in 1/60 s frames, and reports
// the atomic writes it caused ("writes"): with every save written at once
// (behind:0), and written behind at real-time pace (behind:1: the flush
// interval measured on a wall clock that follows the game clock, as on a
// phone). Headless play at full speed writes even less, since the interval is
// wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "BenchFolder.h"
#include "effects/EffectData.h"
#include "effects/ItemData.h"
#include "engine/action/Action.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "engine/event/MainLoop.h"
#include "frame/SaveFile.h"
#include "frame/SaveFlush.h"
#include "frame/StartUp.h"
#include "frame/TestReset.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

namespace {

void usePackagedContent() {
  engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
}

void BM_SaveWrite(benchmark::State& state) {
  BenchFolder folder;
  usePackagedContent();
  AppData& app = AppData::getInstance();
  app.initialize();
  for (auto _ : state) {
    app.addCoin(1);  // a real change each time, so the write is never skipped
    benchmark::DoNotOptimize(app.save());
  }
  state.counters["bytes"] = static_cast<double>(engine::plist::serialize(app.getUserData()).size());
  resetGameForTesting();
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

// The same document's bytes, written as plainly as a durable write can be.
void BM_RawWrite(benchmark::State& state) {
  BenchFolder folder;
  usePackagedContent();
  AppData::getInstance().initialize();
  const std::string text = engine::plist::serialize(AppData::getInstance().getUserData());
  const std::string path = saveFolder() + "/raw.plist";
  const std::string temporary = path + ".tmp";
  for (auto _ : state) {
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) state.SkipWithError("raw write failed");
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  resetGameForTesting();
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMicrosecond);

// A player some way into the game: every business bought and running for
// good, every item bought once, so the ticks have work to count.
void playerWellUnderWay() {
  for (const engine::Value& quest : QuestData::getInstance().getQuestList()) {
    std::string id = engine::valueAt(quest.asMap(), "quest_id").asString();
    QuestData::getInstance().leveUp(id);
    QuestData::getInstance().setAutoQuest(id, ZtUseAutoTypeCoin);
  }
  for (const engine::Value& item : ItemData::getInstance().getItemList())
    ItemData::getInstance().levelupItem(engine::valueAt(item.asMap(), "item_id").asString());
}

// One game minute of the main scene's store traffic; returns the writes.
uint64_t playOneMinute(bool behind) {
  StartUp::run(false);
  playerWellUnderWay();
  double wall = 0;
  if (behind) {
    SaveFile::installFrameFlush();
    SaveFlush::setWallClock([&wall] { return wall; });
  }
  const uint64_t before = engine::atomicWriteCount();
  const double frame = 1.0 / 60;
  double sinceAttack = 0, sinceTick = 0, sinceSecond = 0;
  AppData& app = AppData::getInstance();
  for (int step = 0; step < 60 * 60; ++step) {
    wall += frame;
    sinceAttack += frame;
    sinceTick += frame;
    sinceSecond += frame;
    if (sinceAttack >= app.getAttackSpeed()) {
      sinceAttack = 0;
      app.battle(false, ztBattleModeNormal);
    }
    if (sinceTick >= 0.1) {
      sinceTick = 0;
      QuestData::getInstance().countDown();
      EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
    }
    if (sinceSecond >= 1.0) {
      sinceSecond = 0;
      ItemData::getInstance().updateConsumptionItem();
      MixItemData::getInstance().countDownDropTime(1);
    }
    engine::MainLoop::getInstance().step(frame);
  }
  SaveFile::flushAll();  // quitting
  return engine::atomicWriteCount() - before;
}

void BM_GameMinute(benchmark::State& state) {
  uint64_t writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchFolder folder;
    usePackagedContent();
    state.ResumeTiming();
    writes = playOneMinute(state.range(0) != 0);
    state.PauseTiming();
    resetGameForTesting();
    state.ResumeTiming();
  }
  state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_GameMinute)
    ->ArgName("behind")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
