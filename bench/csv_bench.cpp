// Master-table reads: the first parse of a 10,000-row table (file read and
// split) and a later load, which copies the cached rows.
#include <benchmark/benchmark.h>

#include <fstream>

#include "BenchFolder.h"
#include "frame/Csv.h"
#include "frame/TestReset.h"

namespace {

// The stream closes when this returns, so the rows are flushed to disk before a caller asks Csv
// for the table.
void writeLargeTable(const BenchFolder& folder) {
  std::ofstream out(folder.contentPath("csv/large.csv"));
  out << "# 10,000 rows of a stage-like table\n";
  out << "stage_id,enemy_id,enemy_name,enemy_hp,enemy_coin,stage_bgm,enemy_image,boss_flag\n";
  for (int i = 1; i <= 10000; ++i) {
    // 1000LL makes the product 64-bit: row 10000 has 100,000,000,000 hit points, too large for a
    // 32-bit int.
    out << i << ',' << (i % 5 + 1) << ",スライム" << i << ',' << 1000LL * i * i << ',' << 37LL * i
        << ',' << (i % 5 + 1) << ",enemy_" << (i % 40) << ".png," << (i % 5 == 0) << '\n';
  }
}

void BM_CsvFirstParse(benchmark::State& state) {
  BenchFolder folder;
  writeLargeTable(folder);
  for (auto _ : state) {
    state.PauseTiming();
    // Without the reset, later passes would find the rows cached; the folder is installed again
    // after it, also untimed.
    resetGameForTesting();
    folder.install();
    state.ResumeTiming();
    const CsvTable& rows = Csv::rows("large");
    benchmark::DoNotOptimize(rows.size());
  }
  resetGameForTesting();
}
BENCHMARK(BM_CsvFirstParse)->Unit(benchmark::kMillisecond);

void BM_CsvCachedCopy(benchmark::State& state) {
  BenchFolder folder;
  writeLargeTable(folder);
  // Parses the file before timing starts, so the loop measures only the copy.
  Csv::rows("large");
  for (auto _ : state) {
    CsvTable copy = Csv::load("large");
    benchmark::DoNotOptimize(copy.data());
  }
  resetGameForTesting();
}
BENCHMARK(BM_CsvCachedCopy)->Unit(benchmark::kMillisecond);

void BM_CsvCachedView(benchmark::State& state) {
  BenchFolder folder;
  writeLargeTable(folder);
  Csv::rows("large");
  for (auto _ : state)
    benchmark::DoNotOptimize(Csv::rows("large").size());
  // Runs while the folder still exists, since locals are destroyed after it.
  resetGameForTesting();
}
// With no unit set, the time is reported in nanoseconds.
BENCHMARK(BM_CsvCachedView);

}  // namespace

BENCHMARK_MAIN();
