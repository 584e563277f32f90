// A world for the mix store: the game state (for sale credits), a few
// businesses (whose 24-hour operation unlocks drops), and small material and
// mixed-item tables.
//
// Materials: m1 (business 1, 5 min, gold 100), m2 (business 2, 1 min,
// crystal 7), m3 (business 2, 2 min, jewel 3), m10 (business 12, 3 min).
// Mixed items: i0 is a blank row (no recipe, no method, no currency), then
// the recipes i1..i6 the mix tests use.
#pragma once

#include <string>

#include "engine/core/Value.h"
#include "game/roster/RosterFixture.h"
#include "missions/MissionData.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"

class MixTest : public RosterTest {
 protected:
  static constexpr const char* kMaterialKeys =
      "item_id,item_name,item_txt,item_img,item_buy_currency_id,item_buy_currency,"
      "drop_quest_id,drop_second";
  static constexpr const char* kItemKeys =
      "item_id,item_name,item_txt,item_img,item_buy_currency_id,item_buy_currency,"
      "mix1,mix2,mix3,mix_method,mix_hints";

  void SetUp() override {
    RosterTest::SetUp();
    writeTable("quest_master", "quest_id,quest_name,autoquest_currency_id1,autoquest_currency_id3",
               {"1,畑,1000,50", "2,鉱山,2000,80", "12,港,10,1"});
    for (const char* id : {"1", "2", "12"})
      writeTable(std::string("quest/quest_") + id,
                 "quest_lv,get_currency_id1,quest_second,currency_id1", {"1,10,3,100"});
    writeTable("mission_master", "mission_id,mission_name,mission_unit,mission_txt",
               {"3,終日営業,件,説明"});
    writeTable("mission/mission_3", "mission_level,mission_clear,present,no", {"1,2,3,10"});
    writeMaterials();
    writeItems();
    startStores();
  }

  void writeMaterials() {
    writeTable("mix_materials", kMaterialKeys,
               {"m1,薬草,草の説明,m1,1,100,1,5", "m2,月見草,花の説明,m2,2,7,2,1",
                "m3,鉄,鉄の説明,m3,3,3,2,2", "m10,砂,砂の説明,m10,1,1,12,3"});
  }
  void writeItems() {
    writeTable("mix_items", kItemKeys,
               {"i0,空,空,i0,,1,,,,,", "i1,回復薬,薬,i1,1,50,m1,m2,,2,煮詰めよう",
                "i2,パン,パン,i2,2,8,m1,m1,m2,3,焼こう", "i3,剣,剣,i3,3,15,m1,m2,m2,4,鍛えよう",
                "i4,盾,盾,i4,1,20,m3,,,1,守ろう", "i5,鎧,鎧,i5,1,30,m3,m1,,1,着よう",
                "i6,秘薬,秘薬,i6,3,99,i1,m3,,4,混ぜよう"});
  }

  // The stores the mix store leans on, in start-up order.
  static void startStores() {
    QuestData::getInstance().initialize();
    MissionData::getInstance().initialize();
  }

  // A new process on the same files, with the mix store loaded again.
  void restartMix() {
    restart();
    startStores();
    mix().initialize();
  }

  static MixItemData& mix() { return MixItemData::getInstance(); }
  static engine::ValueMap& entry(const char* id) {
    engine::ValueMap* found = mix().getMixItem(id);
    EXPECT_NE(found, nullptr) << id;
    static engine::ValueMap none;
    return found ? *found : none;
  }
  static int intOf(const char* id, const char* key) {
    return engine::valueAt(entry(id), key).asInt();
  }
  static void setInt(const char* id, const char* key, int value) { entry(id)[key] = value; }
};
