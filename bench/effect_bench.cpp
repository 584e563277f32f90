// The once-a-second effect recomputation with full-size stores: 40 items, 20
// reincarnation-shop entries, 10 companions per attribute, 20 formations and
// 30 pets, each with a 100-level table, a quarter of them acting.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "frame/TestReset.h"
#include "state/AppData.h"

namespace {

void writeLevels(const BenchFolder& folder, const std::string& name) {
  std::vector<std::string> rows;
  for (int lv = 1; lv <= 100; ++lv)
    rows.push_back(std::to_string(lv) + ",0,0," + std::to_string(100 + lv) + ",0," +
                   (lv % 3 == 0 ? "50" : "0") + ",0,0,text,more");
  folder.writeTable(name,
                    "item_lv,item_get_currency_id,item_get_currency,item_value,item_turn,"
                    "item_probability,item_stage_start,item_stage_end,item_txt1,item_txt2",
                    rows);
}

// The configuration of entry i: the fifteen multiplied types in turn.
std::string configOf(int i) {
  return std::to_string(i % 15 + 1);
}

void writeContent(const BenchFolder& folder) {
  std::vector<std::string> config;
  for (int no = 1; no <= 35; ++no)
    config.push_back(std::to_string(no) + ",cfg" + std::to_string(no) + ",info,0,1");
  folder.writeTable("item_config",
                    "item_config_no,item_config_id,item_info,item_turn,item_turn_type", config);
  std::vector<std::string> rows;
  for (int i = 1; i <= 40; ++i) {
    rows.push_back(std::to_string(i) + ",item," + configOf(i) + ",0");
    writeLevels(folder, "item/item_" + std::to_string(i));
  }
  folder.writeTable("item_master", "item_id,item_name,item_config_no,item_duration", rows);
  rows.clear();
  for (int i = 1; i <= 20; ++i) {
    rows.push_back(std::to_string(i) + ",magic," + configOf(i));
    writeLevels(folder, "magic/magic_" + std::to_string(i));
  }
  folder.writeTable("magic_master", "magic_id,magic_name,item_config_no", rows);
  for (int a = 1; a <= 5; ++a) {
    rows.clear();
    for (int i = 1; i <= 10; ++i) {
      rows.push_back(std::to_string(i) + ",m," + configOf(i + a) + ",ss");
      writeLevels(folder, "summons/summons" + std::to_string(a) + "_" + std::to_string(i));
    }
    folder.writeTable("summons" + std::to_string(a) + "_master",
                      "summons_id,summons_name,item_config_no,chara_ss_id", rows);
  }
  rows.clear();
  for (int i = 1; i <= 20; ++i) {
    rows.push_back(std::to_string(i) + ",p," + configOf(i) + ",1,1,1,1,1");
    writeLevels(folder, "party/party_" + std::to_string(i));
  }
  folder.writeTable(
      "party_master",
      "party_id,item_name,item_config_no,summons1_id,summons2_id,summons3_id,summons4_id,"
      "summons5_id",
      rows);
  rows.clear();
  for (int i = 1; i <= 30; ++i) {
    rows.push_back(std::to_string(i) + ",pet," + configOf(i) + ",i,s,3,10");
    writeLevels(folder, "gacha/gacha_" + std::to_string(i));
  }
  folder.writeTable(
      "gacha_master",
      "gacha_id,item_name,item_config_no,chara_img,chara_ss_id,gacha_star,gacha_probability", rows);
}

// Every fourth entry of each store acts, at a level somewhere in its table.
void makeAQuarterAct() {
  auto act = [](engine::ValueMap& entry, int i) {
    if (i % 4 != 0) return;
    entry["item_lv"] = 1 + (i * 7) % 100;
    entry["valid_flag"] = 1;
    entry["selected_flag"] = 1;
  };
  int i = 0;
  for (EffectItemStore* store : {static_cast<EffectItemStore*>(&ItemData::getInstance()),
                                 static_cast<EffectItemStore*>(&MagicData::getInstance()),
                                 static_cast<EffectItemStore*>(&MonsterData::getInstance()),
                                 static_cast<EffectItemStore*>(&PartyData::getInstance()),
                                 static_cast<EffectItemStore*>(&GachaData::getInstance())}) {
    store->forEachEntry([&](engine::ValueMap& entry) { act(entry, i++); });
  }
}

void BM_EffectRecomputation(benchmark::State& state) {
  BenchFolder folder;
  writeContent(folder);
  AppData::getInstance().initialize();
  ItemData::getInstance().initialize();
  MagicData::getInstance().initialize();
  MonsterData::getInstance().initialize();
  PartyData::getInstance().initialize();
  GachaData::getInstance().initialize();
  makeAQuarterAct();
  for (auto _ : state) {
    EffectData::getInstance().update(1.0f);
    benchmark::DoNotOptimize(EffectData::getInstance().getEffect(ZtIcCharaAtK));
  }
  resetGameForTesting();
}
BENCHMARK(BM_EffectRecomputation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
