// One hero attack with its save, on a store of realistic size: a stage table
// of 500 main stages with five enemies each, a roster of 30 heroes with 100
// levels each, and a game state carrying a dozen bonus keys. Every fifth hit
// defeats an enemy, so kills, rewards and stage changes are part of the mix.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "frame/TestReset.h"
#include "missions/MissionData.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

namespace {

void writeTables(const BenchFolder& folder) {
  folder.writeTable("config", "config_id,config_no", {"1,5", "2,150", "3,1"});
  std::vector<std::string> stages;
  for (int main = 1; main <= 500; ++main) {
    for (int sub = 1; sub <= 5; ++sub) {
      std::string hp = "500" + std::string(main / 10, '0');  // grows with the stage
      stages.push_back(std::to_string(main) + "," + std::to_string(sub) + "," + hp +
                       ",12345678901234567890,3,1,10" + std::to_string(sub) + "," +
                       std::to_string(main % 7) + "," + std::to_string(main % 5));
    }
  }
  folder.writeTable(
      "stage_master",
      "stage_main,stage_sub,enemy_hp,get_currency_id1,get_currency_id2,get_currency_id3,"
      "enemy_ss_id,stage_bg,stage_bgm",
      stages);
  std::vector<std::string> heroes;
  for (int id = 1; id <= 30; ++id) {
    for (int level = 1; level <= 100; ++level)
      heroes.push_back(std::to_string(id) + "," + std::to_string(level) + ",勇者" +
                       std::to_string(id) + ",100,1000,img,1");
  }
  folder.writeTable("chara_master",
                    "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id",
                    heroes);
  folder.writeTable("get_currency_id2", "probability,no", {"100,1", "30,5", "5,20"});
  folder.writeTable("get_currency_id3", "probability,no", {"10,1", "1,5"});
  folder.writeTable("mission_master", "mission_id,mission_name,mission_unit,mission_txt",
                    {"1,ステージ,回,stage"});
  folder.writeTable("mission/mission_1", "mission_level,mission_clear,present,no",
                    {"1,10,3,10", "2,100,3,20", "3,1000,3,30"});
}

void BM_BattleWithSave(benchmark::State& state) {
  BenchFolder folder;
  writeTables(folder);
  AppData& app = AppData::getInstance();
  app.initialize();
  CharaData::getInstance().initialize();
  MissionData::getInstance().initialize();
  for (int key = 0; key < 6; ++key) {
    app.addUseAttackPower("chara_atk_use_item_id" + std::to_string(key), 100.0 + key);
    app.addUseAttackPower("chara_getcurrencyid1_use_item_id" + std::to_string(key), 100.0 + key);
  }
  // Attack 100 x 1.15 from the use keys: an enemy of 500 falls on the fifth hit.
  for (auto _ : state)
    benchmark::DoNotOptimize(app.battle(false, ztBattleModeNormal));
  state.counters["stage"] = app.getNowStageMain();
  resetGameForTesting();
}
BENCHMARK(BM_BattleWithSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
