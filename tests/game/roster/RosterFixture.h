// A world for the roster, business and mission stores: the game state store
// built from tiny tables (so that purchases have a balance to spend from) and
// a way to start the process again on the same files.
#pragma once

#include <string>

#include "TestEnvironment.h"
#include "engine/core/Files.h"
#include "state/AppData.h"

class RosterTest : public GameTest {
 protected:
  // Every fresh game state starts with this much gold.
  static constexpr const char* kStartCoin = "10000000000";

  void SetUp() override {
    GameTest::SetUp();
    writeTable("config", "config_id,config_no", {"1,5", "2,150", "3,1"});
    writeTable("stage_master",
               "stage_main,stage_sub,enemy_hp,get_currency_id1,get_currency_id2,"
               "get_currency_id3,enemy_ss_id,stage_bg,stage_bgm",
               {"1,1,10,1,0,0,1,1,1"});
    AppData::getInstance().initialize();
  }

  // A new process: nothing in memory, the same files on disk.
  void restart() {
    restartOnSameFiles();
    AppData::getInstance().initialize();
  }

  static std::string coin() { return AppData::getInstance().getCoin().toString(); }
  static std::string gem() { return AppData::getInstance().getGem().toString(); }
  static std::string crystal() { return AppData::getInstance().getCrystal().toString(); }
};
