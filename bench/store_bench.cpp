// Writing a store document of 100 entries: the serialisation alone, and the
// whole durable write (temporary file, flush to disk, rename).
#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include "engine/core/Plist.h"
#include "frame/ListStore.h"
#include "frame/SaveFile.h"
#include "frame/TestReset.h"

namespace {

engine::ValueMap hundredEntries() {
  engine::ValueVector entries;
  for (int i = 1; i <= 100; ++i) {
    engine::ValueMap entry;
    entry["item_id"] = std::to_string(i);
    entry["item_name"] = "伝説の剣 " + std::to_string(i);
    entry["item_description"] = "攻撃力が上がる。\n重ねて強化できる。";
    entry["item_price"] = "123456789012345678901234567890";
    entry["item_lv"] = i % 50;
    entry["item_effect"] = 1.25 + i / 1000.0;
    entry["item_buy_flag"] = i % 2;
    entry["item_last_time"] = 1700000000 + i;
    entries.emplace_back(std::move(entry));
  }
  engine::ValueMap root;
  root["item"] = std::move(entries);
  return root;
}

void BM_SerializeStoreDocument(benchmark::State& state) {
  engine::ValueMap document = hundredEntries();
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::plist::serialize(document));
}
BENCHMARK(BM_SerializeStoreDocument)->Unit(benchmark::kMicrosecond);

void BM_WriteStoreDocument(benchmark::State& state) {
  BenchFolder folder;
  ensureSaveFolder();
  SaveFile file("item_master.plist");
  file.root() = hundredEntries();
  int level = 0;
  for (auto _ : state) {
    // A real change each time, so the write is never skipped as identical.
    file.root()["item"].asVector()[0].asMap()["item_lv"] = ++level;
    benchmark::DoNotOptimize(file.save());
  }
  resetGameForTesting();
}
BENCHMARK(BM_WriteStoreDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
