// The battle under effect items: each case buys one item of one effect type
// and lets the aggregation recompute, as the main scene does every second.
#include "StateFixture.h"
#include "arena/ArenaData.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"

namespace {

class BattleEffectTest : public StateTest {
 protected:
  // One item of the given effect type whose level 1 holds `percent` and
  // acts after `turns` defeated enemies (0: always).
  void buyItem(int type, const std::string& percent, int turns = 0) {
    std::vector<std::string> configs;
    for (int no : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 34, 35})
      configs.push_back(std::to_string(no) + ",cfg" + std::to_string(no) + ",info,0,1");
    writeTable("item_config", "item_config_no,item_config_id,item_info,item_turn,item_turn_type",
               configs);
    writeTable("item_master", "item_id,item_name,item_config_no,item_duration",
               {"1,item," + std::to_string(type) + ",0"});
    writeTable("item/item_1",
               "item_lv,item_get_currency_id,item_get_currency,item_value,item_turn,"
               "item_probability,item_stage_start,item_stage_end,item_txt1,item_txt2",
               {"1,1,100," + percent + "," + std::to_string(turns) + ",0,0,0,a,b"});
    start();
    ItemData::getInstance().initialize();
    MagicData::getInstance().initialize();
    MonsterData::getInstance().initialize();
    PartyData::getInstance().initialize();
    GachaData::getInstance().initialize();
    ItemData::getInstance().levelupItem("1");
    EffectData::getInstance().update(1.0f);
  }
};

TEST_F(BattleEffectTest, EffectsShapeTheHitAndTheReward) {
  struct Case {
    const char* name;
    int type;
    const char* percent;
    bool skill;
    int64_t damage, skillDamage, weakenDamage, coin;
    int crystals;
  };
  // The first enemy: 250 hit points, 100 gold, 2 crystals; the hero hits 100.
  const Case cases[] = {
      {"no effect", 1, "100", true, 100, 100, 0, 100, 2},
      {"attack", 1, "150", false, 150, 0, 0, 100, 2},
      {"weakening takes a fifth of the full hit points", 8, "80", false, 100, 0, 50, 100, 2},
      {"skill attack", 16, "300", true, 100, 300, 0, 100, 2},
      {"gold", 6, "250", false, 100, 0, 0, 250, 2},
      {"crystals are cut to whole ones", 7, "175", false, 100, 0, 0, 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    buyItem(c.type, c.percent);
    app().getNowStageData()["enemy_hp"] = "1";  // every hit kills, so the pay shows
    auto data = app().battle(c.skill, ztBattleModeNormal);
    EXPECT_EQ(data->damage, Bigint(c.damage));
    EXPECT_EQ(data->skillDamage, Bigint(c.skillDamage));
    EXPECT_EQ(data->weakenDamage, Bigint(c.weakenDamage));
    EXPECT_EQ(data->getCoin, Bigint(c.coin));
    EXPECT_EQ(data->getCrystal, c.crystals);
  }
}

TEST_F(BattleEffectTest, WeakeningAddsToTheDamageOnTheEnemy) {
  buyItem(8, "80");
  auto first = app().battle(false, ztBattleModeNormal);
  EXPECT_EQ(first->result, ZtAttackData::kStanding);
  // 100 + 50 per hit against 250: the second hit fells it.
  EXPECT_EQ(app().battle(false, ztBattleModeNormal)->result, ZtAttackData::kDefeated);
}

TEST_F(BattleEffectTest, EveryDefeatCountsAKillTurnInBothModes) {
  writeTable("arena", "stage_ID,enemy_hp,enemy_ss_id", {"1,150,5", "2,9000,5"});
  buyItem(1, "100", 10);
  ArenaData::getInstance().initialize(0);
  auto kills = [] {
    engine::ValueMap item = ItemData::getInstance().getItem("1");
    return item["item_use_count"].asInt();
  };
  // The first stage enemy (250) falls on the third hit of 100, the arena's
  // first round (150) on the second.
  const struct {
    ztBattleMode mode;
    int killsAfter;
  } hits[] = {{ztBattleModeNormal, 0}, {ztBattleModeNormal, 0}, {ztBattleModeNormal, 1},
              {ztBattleModeArena, 1},  {ztBattleModeArena, 2},  {ztBattleModeArena, 2}};
  int index = 0;
  for (const auto& hit : hits) {
    app().battle(false, hit.mode);
    EXPECT_EQ(kills(), hit.killsAfter) << "hit " << index++;
  }
}

TEST_F(BattleEffectTest, AttackSpeedEffectShortensThePace) {
  buyItem(2, "200");
  EXPECT_DOUBLE_EQ(app().getAttackSpeed(), 1.5 * 0.5);
}

TEST_F(BattleEffectTest, ReincarnationCrystalsFollowTheirEffect) {
  writeTable("reste_get_currencyid1", "STAGE,currency_id_2", {"1,10"});
  buyItem(12, "150");
  EXPECT_DOUBLE_EQ(app().getReincarnation(false), 15.0);
  EXPECT_DOUBLE_EQ(app().getReincarnation(true), 30.0);
}

}  // namespace
