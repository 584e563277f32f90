// The once-a-second effect recomputation with full-size stores: 40 items, 20
// reincarnation-shop entries, 10 companions per attribute, 20 formations and
// 30 pets, each with a 100-level table, a quarter of them acting; as the game
// runs it, under a seed, and on the packaged tables. BM_BareArithmetic is the
// same multipliers over plain arrays, measured in the same run for the ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "frame/TestReset.h"
#include "roster/CharaData.h"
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

// Calls f(store, entry) for every entry of the five stores, in store order.
template <typename F>
void forEachStore(F&& f) {
  for (EffectItemStore* store : {static_cast<EffectItemStore*>(&ItemData::getInstance()),
                                 static_cast<EffectItemStore*>(&MagicData::getInstance()),
                                 static_cast<EffectItemStore*>(&MonsterData::getInstance()),
                                 static_cast<EffectItemStore*>(&PartyData::getInstance()),
                                 static_cast<EffectItemStore*>(&GachaData::getInstance())})
    store->forEachEntry([&](engine::ValueMap& entry) { f(*store, entry); });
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
  forEachStore([&](EffectItemStore&, engine::ValueMap& entry) { act(entry, i++); });
}

void startStores(BenchFolder& folder) {
  writeContent(folder);
  AppData::getInstance().initialize();
  ItemData::getInstance().initialize();
  MagicData::getInstance().initialize();
  MonsterData::getInstance().initialize();
  PartyData::getInstance().initialize();
  GachaData::getInstance().initialize();
  makeAQuarterAct();
}

// The recomputation as the game runs it, on the system-seeded source.
void BM_EffectRecomputation(benchmark::State& state) {
  BenchFolder folder;
  startStores(folder);
  for (auto _ : state) {
    EffectData::getInstance().update(1.0f);
    benchmark::DoNotOptimize(EffectData::getInstance().getEffect(ZtIcCharaAtK));
  }
  resetGameForTesting();
}
BENCHMARK(BM_EffectRecomputation)->Unit(benchmark::kMicrosecond);

// The same under a seed, as the simulator and replays run it: every chance
// draw seeds a fresh 32-bit Mersenne Twister from the seeded source.
void BM_EffectRecomputationSeeded(benchmark::State& state) {
  BenchFolder folder;
  startStores(folder);
  engine::Random::seed(1);
  for (auto _ : state) {
    EffectData::getInstance().update(1.0f);
    benchmark::DoNotOptimize(EffectData::getInstance().getEffect(ZtIcCharaAtK));
  }
  engine::Random::seed(std::nullopt);
  resetGameForTesting();
}
BENCHMARK(BM_EffectRecomputationSeeded)->Unit(benchmark::kMicrosecond);

// The recomputation on the packaged tables, whose configurations include
// the use bonuses that the recomputation refreshes too: every fourth entry
// of each store acts at its first level.
void BM_EffectRecomputationPackagedContent(benchmark::State& state) {
  BenchFolder folder;
  engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR});
  AppData::getInstance().initialize();
  CharaData::getInstance().initialize();
  ItemData::getInstance().initialize();
  MagicData::getInstance().initialize();
  MonsterData::getInstance().initialize();
  PartyData::getInstance().initialize();
  GachaData::getInstance().initialize();
  makeAQuarterAct();
  forEachStore([](EffectItemStore&, engine::ValueMap& entry) {
    if (engine::valueAt(entry, "valid_flag").asInt() == 1) entry["item_lv"] = 1;
  });
  for (auto _ : state) {
    EffectData::getInstance().update(1.0f);
    benchmark::DoNotOptimize(EffectData::getInstance().getEffect(ZtIcCharaAtK));
  }
  resetGameForTesting();
}
BENCHMARK(BM_EffectRecomputationPackagedContent)->Unit(benchmark::kMicrosecond);

// --- The bare arithmetic of the same multipliers, for the ratio. ---

// One entry as plain numbers: whether it acts, its type, its level's value
// and chance.
struct PlainEntry {
  bool acts;
  int type;
  double value;
  int probability;
};
using PlainStore = std::vector<PlainEntry>;

std::vector<PlainStore> plainStores() {
  std::vector<PlainStore> stores;
  const EffectItemStore* last = nullptr;
  forEachStore([&](EffectItemStore& store, engine::ValueMap& entry) {
    if (&store != last) stores.emplace_back();
    last = &store;
    const CsvRow* row = store.currentLevelRow(entry);
    auto cell = [&](const char* key) { return row ? Csv::cell(*row, key) : std::string(); };
    stores.back().push_back({engine::valueAt(entry, "valid_flag").asInt() == 1,
                             engine::valueAt(entry, "item_config_no").asInt(),
                             engine::parseLeadingDouble(cell("item_value")),
                             engine::parseLeadingInt(cell("item_probability"))});
  });
  return stores;
}

bool plainCounts(int own, int type) {
  return own == type || (own == 13 && (type == 6 || type == 9)) ||
         (own == 14 && (type == 2 || type == 10));
}

double plainProduct(const PlainStore& store, int type, uint64_t& draw) {
  double product = 1.0;
  for (const PlainEntry& e : store) {
    if (!e.acts || !plainCounts(e.type, type)) continue;
    if (e.probability >= 1 && e.probability <= 99) {
      draw ^= draw << 13, draw ^= draw >> 7, draw ^= draw << 17;
      if (static_cast<int>(draw % 100) + 1 > e.probability) continue;
    }
    product *= e.value / 100.0;
  }
  if (product == 0.0) return type == 16 ? 0.0 : 1.0;
  return isInvertedEffectType(type) ? 1.0 / product : product;
}

// The seventeen factors over plain arrays: the same loops, chances (from an
// inline generator) and products as the recomputation, without documents.
void BM_BareArithmetic(benchmark::State& state) {
  BenchFolder folder;
  startStores(folder);
  const std::vector<PlainStore> stores = plainStores();
  std::array<double, 17> values{};
  uint64_t draw = 88172645463325252ull;
  for (auto _ : state) {
    for (int slot = 0; slot < 17; ++slot) {
      int type = slot < 15 ? slot + 1 : slot == 15 ? 16 : 35;
      double combined = 1.0;
      for (size_t s = 0; s < stores.size(); ++s) {
        if (type == 16 && s > 0) break;
        double e = plainProduct(stores[s], type, draw);
        if (e > 0) combined *= e;
      }
      values[static_cast<size_t>(slot)] = combined;
    }
    benchmark::DoNotOptimize(values);
  }
  resetGameForTesting();
}
BENCHMARK(BM_BareArithmetic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
