// The two halves of scripts/soak, kept in the test program so that they need
// no build target of their own. Both are disabled in ordinary runs; the soak
// script runs them with --gtest_also_run_disabled_tests and the folder in
// ZENTREL_SOAK_DIR.
//
// Play: starts the game on the folder with the saves written behind, then
// plays as the main scene drives the stores (attacks, ticks, the drop clock)
// and buys a jewel product from the host's sandbox store every quarter
// second, until it is killed. It prints "credited N" once the N-th purchase
// is credited (and so on disk), and "state WALL GOLD STAGE RUN" every 50 ms
// of wall time.
//
// Check: after a kill, every save, every last good copy and the user
// defaults must parse; the purchases on disk must be at least the last
// credited; gold, stage and run on disk must be at least what Play printed
// one flush interval (and a margin) before its last line; stage and run
// never below the last check's. Then it starts the game as the next process
// would and finds no temporary file left. It keeps what it saw in
// ZENTREL_SOAK_STATE for the next check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "effects/EffectData.h"
#include "engine/action/Action.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "engine/core/Random.h"
#include "engine/event/MainLoop.h"
#include "frame/SaveFile.h"
#include "frame/StartUp.h"
#include "frame/ZTNative.h"
#include "host/DesktopHost.h"
#include "roster/QuestData.h"
#include "shop/HostCallbacks.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The game on the soak's folder with the packaged content, as the launcher
// prepares it.
bool startGame(const std::string& dir) {
  auto& files = engine::Files::getInstance();
  files.setWritableDir(dir);
  files.setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  DesktopHost::install();
  installHostCallbacks();
  return !StartUp::run(false).stopped;
}

int purchasesOf(const engine::ValueMap& shop) {
  int count = 0;
  for (const engine::Value& entry : engine::valueAt(shop, "shop").asVector())
    count += engine::valueAt(entry.asMap(), "item_use_count").asInt();
  return count;
}

struct Progress {
  double gold = 0;
  int stage = 0;
  int run = 0;
  int purchases = 0;
};

// What the folder holds; false (with the reason) when a document does not parse.
bool readFolder(const std::string& dir, Progress& progress, std::string& why) {
  for (const auto& entry : fs::directory_iterator(dir + "/ztmaster")) {
    std::string name = entry.path().filename().string();
    bool document = name.ends_with(".plist") || name.ends_with(".plist.prev");
    if (!document) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!engine::plist::parse(text.str(), &why)) {
      why = name + ": " + why;
      return false;
    }
  }
  for (const char* name :
       {"/UserDefault.plist", "/ztmaster/user_master.plist", "/ztmaster/shop_master.plist"}) {
    engine::ValueMapRead read = engine::Files::getInstance().readValueMap(dir + name);
    if (read.status == engine::ReadStatus::Missing) continue;
    if (read.status != engine::ReadStatus::Ok) {
      why = std::string(name) + ": " + read.error;
      return false;
    }
    if (std::string(name).ends_with("user_master.plist")) {
      progress.gold = engine::valueAt(read.map, "coin").asDouble();
      progress.stage = engine::valueAt(read.map, "now_stage_main").asInt();
      progress.run = engine::valueAt(read.map, "reincarnation_count").asInt();
    } else if (std::string(name).ends_with("shop_master.plist")) {
      progress.purchases = purchasesOf(read.map);
    }
  }
  return true;
}

// From the Play log: the last purchase credited, and the state printed at
// least `back` seconds before the last line.
void readLog(const std::string& path, double back, int& credited, Progress& floor) {
  std::ifstream in(path);
  std::string word;
  std::vector<std::pair<double, Progress>> states;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    fields >> word;
    if (word == "credited") fields >> credited;
    if (word != "state") continue;
    double wall;
    Progress p;
    if (fields >> wall >> p.gold >> p.stage >> p.run) states.emplace_back(wall, p);
  }
  if (states.empty()) return;
  double last = states.back().first;
  for (const auto& [wall, p] : states) {
    if (wall <= last - back) floor = p;
  }
}

}  // namespace

TEST(SoakDriver, DISABLED_Play) {
  const std::string dir = env("ZENTREL_SOAK_DIR");
  ASSERT_FALSE(dir.empty());
  engine::Random::seed(std::strtoull(env("ZENTREL_SOAK_SEED").c_str(), nullptr, 10));
  engine::ScopedVirtualClock clock(engine::SystemClock().now());
  if (!startGame(dir)) GTEST_SKIP() << "the start stopped";
  SaveFile::installFrameFlush();
  AppData& app = AppData::getInstance();
  const double frame = 1.0 / 60;
  double sinceAttack = 0, sinceTick = 0, nextBuy = wallSeconds(), nextState = 0;
  int credited = purchasesOf(ShopData::getInstance().root());
  for (const double end = wallSeconds() + 120; wallSeconds() < end;) {
    clock.clock().advance(frame);
    sinceAttack += frame;
    sinceTick += frame;
    if (sinceAttack >= app.getAttackSpeed()) {
      sinceAttack = 0;
      app.battle(false, ztBattleModeNormal);
    }
    if (sinceTick >= 0.1) {
      sinceTick = 0;
      QuestData::getInstance().countDown();
      EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
    }
    double now = wallSeconds();
    if (now >= nextBuy) {
      nextBuy = now + 0.25;
      ZTNative::requestPurchasing(1);
    }
    engine::MainLoop::getInstance().step(frame);
    int purchases = purchasesOf(ShopData::getInstance().root());
    if (purchases != credited) std::printf("credited %d\n", credited = purchases);
    if (now >= nextState) {
      nextState = now + 0.05;
      std::printf("state %.3f %s %d %d\n", now, app.getCoin().toString().c_str(),
                  app.getNowStageMain(), app.getReincarnationCount());
    }
    std::fflush(stdout);
  }
}

TEST(SoakDriver, DISABLED_Check) {
  const std::string dir = env("ZENTREL_SOAK_DIR");
  ASSERT_FALSE(dir.empty());
  Progress disk;
  std::string why;
  if (fs::exists(dir + "/ztmaster")) {
    ASSERT_TRUE(readFolder(dir, disk, why)) << why;
  }

  const double interval = SaveFile::kDefaultFlushSeconds;
  int credited = 0;
  Progress floor;
  if (!env("ZENTREL_SOAK_LOG").empty())
    readLog(env("ZENTREL_SOAK_LOG"), interval + 0.25, credited, floor);
  EXPECT_GE(disk.purchases, credited) << "a credited purchase was lost";
  EXPECT_GE(disk.gold, floor.gold) << "gold went back more than a flush interval";
  EXPECT_GE(disk.stage, floor.stage);
  EXPECT_GE(disk.run, floor.run);
  Progress before;
  std::ifstream state(env("ZENTREL_SOAK_STATE"));
  if (state >> before.stage >> before.run) {
    EXPECT_GE(disk.stage, before.stage) << "the stage went back";
    EXPECT_GE(disk.run, before.run) << "the run went back";
  }

  // The next start.
  engine::ScopedVirtualClock clock(engine::SystemClock().now());
  ASSERT_TRUE(startGame(dir)) << "the next start stopped";
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
        << "stray temporary " << entry.path();
  }
  std::ofstream(env("ZENTREL_SOAK_STATE"), std::ios::trunc)
      << AppData::getInstance().getNowStageMain() << " "
      << AppData::getInstance().getReincarnationCount() << "\n";
  std::printf("soak check: gold %.0f, stage %d, run %d, purchases %d (credited %d)\n", disk.gold,
              disk.stage, disk.run, disk.purchases, credited);
}
