// Small tables for the effect stores: an "item_config" table, level tables
// written from compact rows, and the stores initialized in start-up order.
#pragma once

#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "engine/event/EventDispatcher.h"
#include "state/AppData.h"

// One level-table row.
struct Lv {
  int lv;
  // A percentage kept as text: "150" makes a factor of 1.5, and the default "100" leaves it at 1.
  std::string value = "100";
  // For an ordinary entry 0 and 1 set no condition, while 3 holds it back on a fresh start. For a
  // level-reached bonus it is the step: 10 grants at levels 10 and 20, and 0 grants nothing.
  int turn = 0;
  // Chance in percent. Both 0 and 100 act without a draw; values between are drawn anew at each
  // evaluation.
  int probability = 0;
  // Both ends of the range count as inside: 5 to 10 acts on stages 5 and 10, not on 4 or 11. Two
  // zeros set no limit, but a start without an end keeps the entry from acting.
  int stageStart = 0;
  int stageEnd = 0;
  int currencyId = 1;
  std::string price = "100";
};

class EffectTest : public GameTest {
 protected:
  static constexpr const char* kLevelKeys =
      "item_lv,item_get_currency_id,item_get_currency,item_value,item_turn,item_probability,"
      "item_stage_start,item_stage_end,item_txt1,item_txt2";

  void SetUp() override {
    GameTest::SetUp();
    // Twelve main stages of one enemy each, so tests can move along them.
    std::vector<std::string> stages;
    for (int s = 1; s <= 12; ++s)
      stages.push_back(std::to_string(s) + ",1,10,1");
    writeTable("stage_master", "stage_main,stage_sub,enemy_hp,enemy_ss_id", stages);
    writeTable("config", "config_no,config_name", {"5,c", "150,ca", "1,s"});
  }

  // Configurations 1 ... 35 with the given turn types; extra rows appended.
  void writeConfig(const std::vector<std::string>& extra = {}, int turnType = 1) {
    std::vector<std::string> rows;
    // Numbers 17 to 33 have no row. Tests that need a configuration with a special id pass it in
    // extra, numbered from 40 up.
    for (int no : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 34, 35})
      rows.push_back(std::to_string(no) + ",cfg" + std::to_string(no) + ",info,0," +
                     std::to_string(turnType));
    rows.insert(rows.end(), extra.begin(), extra.end());
    writeTable("item_config", "item_config_no,item_config_id,item_info,item_turn,item_turn_type",
               rows);
  }

  void writeLevels(const std::string& table, const std::vector<Lv>& levels) {
    std::vector<std::string> rows;
    for (const Lv& l : levels) {
      // The cells must follow the order of kLevelKeys, where currency and price come before the
      // value. A default row of level 1 reads "1,1,100,100,0,0,0,0,text1,more1".
      rows.push_back(std::to_string(l.lv) + "," + std::to_string(l.currencyId) + "," + l.price +
                     "," + l.value + "," + std::to_string(l.turn) + "," +
                     std::to_string(l.probability) + "," + std::to_string(l.stageStart) + "," +
                     std::to_string(l.stageEnd) + ",text" + std::to_string(l.lv) + ",more" +
                     std::to_string(l.lv));
    }
    writeTable(table, kLevelKeys, rows);
  }

  // Items "1" ... with the given configuration cells and durations.
  void writeItems(const std::vector<std::string>& configs,
                  const std::vector<std::string>& durations = {}) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < configs.size(); ++i) {
      // Ids come from the position, starting at 1. A duration list shorter than the configurations
      // is filled up with "0".
      std::string duration = i < durations.size() ? durations[i] : "0";
      rows.push_back(std::to_string(i + 1) + ",item" + std::to_string(i + 1) + "," + configs[i] +
                     "," + duration);
    }
    writeTable("item_master", "item_id,item_name,item_config_no,item_duration", rows);
  }

  // Each attribute has a table of its own, such as "summons2_master", and the ids start at 1 again
  // in each.
  void writeMonsters(int attribute, const std::vector<std::string>& configs) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < configs.size(); ++i)
      rows.push_back(std::to_string(i + 1) + ",m" + std::to_string(i + 1) + "," + configs[i] +
                     ",ss" + std::to_string(i + 1));
    writeTable("summons" + std::to_string(attribute) + "_master",
               "summons_id,summons_name,item_config_no,chara_ss_id", rows);
  }

  // Master rows of the other stores, as written ("id,name,config,...").
  void writeShop(const std::vector<std::string>& rows) {
    writeTable("magic_master", "magic_id,magic_name,item_config_no", rows);
  }
  void writeParties(const std::vector<std::string>& rows) {
    writeTable("party_master",
               "party_id,item_name,item_config_no,summons1_id,summons2_id,summons3_id,"
               "summons4_id,summons5_id",
               rows);
  }
  void writePets(const std::vector<std::string>& rows) {
    writeTable("gacha_master",
               "gacha_id,item_name,item_config_no,chara_img,chara_ss_id,gacha_star,"
               "gacha_probability",
               rows);
  }

  // The tables have to be written before this call, and purchases come after it. AppData goes
  // first, ahead of the effect stores.
  void initializeStores() {
    AppData::getInstance().initialize();
    ItemData::getInstance().initialize();
    MagicData::getInstance().initialize();
    MonsterData::getInstance().initialize();
    PartyData::getInstance().initialize();
    GachaData::getInstance().initialize();
  }

  // Moves forward only: a target at or below the current main stage changes nothing. SetUp
  // provides stages up to 12.
  void goToStage(int stage) {
    while (AppData::getInstance().getNowStageMain() < stage)
      AppData::getInstance().setNextStageData();
  }

  // Texts of one custom event, in the order sent.
  std::vector<std::string>& listen(const std::string& event) {
    // The listener keeps this pointer and the caller a reference. Both stay valid when further
    // events are added, because a std::map does not move its elements. An event without a payload
    // is recorded as an empty text.
    auto* texts = &heard_[event];
    engine::EventDispatcher::getInstance().listen(event, [texts](const engine::Value* payload) {
      texts->push_back(payload ? payload->asString() : std::string());
    });
    return *texts;
  }

  static int intField(const engine::ValueMap& entry, const char* key) {
    return engine::valueAt(entry, key).asInt();
  }

 private:
  std::map<std::string, std::vector<std::string>> heard_;
};
