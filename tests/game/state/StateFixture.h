// Small tables for the game state, stage and battle tests: a configuration,
// a hero roster, a stage table and the missions the battle counts.
#pragma once

#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/Files.h"
#include "missions/MissionData.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

class StateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    writeConfig("0", "150", "1.5");
    // Main stage 1: two enemies, the second its boss; stage 2: one enemy.
    writeStages({"1,1,250,100,2,1,11,1,1", "1,2,300,200,4,2,12,1,1", "2,1,1000,500,8,3,21,2,2"});
    writeHeroes({"1,1,勇者,100,10,img1,1", "1,2,勇者,200,20,img1,1", "2,1,戦士,1000,500,img2,2"});
    writeTable("mission_master", "mission_id,mission_name,mission_unit,mission_txt",
               {"1,ステージ,回,stage", "5,転生,回,reincarnation"});
    writeTable("mission/mission_1", "mission_level,mission_clear,present,no", {"1,100,3,10"});
    writeTable("mission/mission_5", "mission_level,mission_clear,present,no", {"1,100,3,10"});
  }

  void writeConfig(const std::string& critical, const std::string& criticalAttack,
                   const std::string& speed) {
    writeTable("config", "config_id,config_no",
               {"1," + critical, "2," + criticalAttack, "3," + speed});
  }
  // Rows of "stage_main,stage_sub,enemy_hp,gold,crystals,jewels,ss,bg,bgm".
  void writeStages(const std::vector<std::string>& rows) {
    writeTable("stage_master",
               "stage_main,stage_sub,enemy_hp,get_currency_id1,get_currency_id2,"
               "get_currency_id3,enemy_ss_id,stage_bg,stage_bgm",
               rows);
  }
  // Rows of "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id".
  void writeHeroes(const std::vector<std::string>& rows) {
    writeTable("chara_master",
               "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id", rows);
  }

  // Loads the stores the battle reads, as the loading scene does.
  void start() {
    app().initialize();
    CharaData::getInstance().initialize();
    MissionData::getInstance().initialize();
  }
  // A new process on the same files: every singleton and cache starts over.
  void restart() {
    restartOnSameFiles();
    start();
  }

  AppData& app() { return AppData::getInstance(); }
  std::string text(const std::string& key) { return app().getValue(key).asString(); }
  int number(const std::string& key) { return app().getValue(key).asInt(); }
  const engine::ValueVector& stage() { return app().getValue("stage").asVector(); }
  double missionCount(const std::string& id) {
    return MissionData::getInstance().getMission(id)["mission_count"].asDouble();
  }
  std::string savePath() const { return writable() + "ztmaster/user_master.plist"; }
};
