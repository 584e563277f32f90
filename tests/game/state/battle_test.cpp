// One hero attack: damage, criticals, counters, kills, rewards and stages.
#include <filesystem>
#include <memory>

#include "StateFixture.h"
#include "arena/ArenaData.h"

namespace {

// The front of the stage list is the enemy being fought. Callers fetch it afresh after each attack
// instead of holding the reference, because a kill or a cleared stage changes what stands at the
// front, and they make sure the list has an entry first.
const engine::ValueMap& enemy(AppData& app) {
  return app.getValue("stage").asVector().at(0).asMap();
}

TEST_F(StateTest, BattleClearsAStageAndPaysEveryKill) {
  start();
  // The bonus is a percentage: at 150 the first enemy's 100 gold pays 150. Crystals and gems are
  // paid as the table gives them.
  app().addUseAttackPower("chara_getcurrencyid1_use_item_id1", 150);

  // Enemy 1 of 2: 250 hit points, falls on the third hit of 100.
  for (int hit = 1; hit <= 2; ++hit) {
    auto data = app().battle(false, ztBattleModeNormal);
    EXPECT_EQ(data->damage, Bigint(100));
    EXPECT_EQ(data->result, ZtAttackData::kStanding);
    // This is the damage already on the enemy before the hit lands: 0 for the first hit, 100 for
    // the second.
    EXPECT_EQ(data->attackPointBefore, Bigint(100 * (hit - 1)));
  }
  EXPECT_EQ(engine::valueAt(enemy(app()), "attack_point").asString(), "200");
  auto kill = app().battle(false, ztBattleModeNormal);
  EXPECT_EQ(kill->result, ZtAttackData::kDefeated);
  EXPECT_TRUE(kill->isBossNext);
  // The result describes the enemy that fell, although the stage list has already moved on to the
  // boss.
  EXPECT_EQ(kill->stageMain, 1);
  EXPECT_EQ(kill->stageSub, 1);
  EXPECT_EQ(kill->enemyHp, 250.0);
  EXPECT_EQ(kill->enemySsId, "11");
  EXPECT_EQ(kill->getCoin, Bigint(150));
  EXPECT_EQ(kill->getCrystal, 2);
  EXPECT_EQ(kill->getGem, 1);
  // The purse starts at 10000000000, so 150 gold for the kill gives 10000000150.
  EXPECT_EQ(text("coin"), "10000000150");
  EXPECT_EQ(text("crystal"), "2");
  EXPECT_EQ(text("gem"), "1");
  // The fallen enemy leaves the list, so only the boss remains of the two.
  ASSERT_EQ(stage().size(), 1u);

  // The boss: 300 hit points; its fall clears the stage and loads the next.
  app().battle(false, ztBattleModeNormal);
  app().battle(false, ztBattleModeNormal);
  // Three hits of 100 reach exactly 300: damage equal to the hit points is enough to fell an
  // enemy.
  auto clear = app().battle(false, ztBattleModeNormal);
  EXPECT_EQ(clear->result, ZtAttackData::kStageCleared);
  EXPECT_FALSE(clear->isBossNext);
  EXPECT_EQ(clear->stageSub, 2);
  EXPECT_EQ(clear->getCoin, Bigint(300));
  EXPECT_EQ(number("now_stage_main"), 2);
  EXPECT_EQ(number("max_stage_main"), 2);
  EXPECT_EQ(number("now_stage_sub"), 2);
  EXPECT_EQ(text("coin"), "10000000450");
  // The mission counts cleared stages, not kills: two enemies fell here but it stands at 1.
  EXPECT_DOUBLE_EQ(missionCount("1"), 1.0);
  ASSERT_EQ(stage().size(), 1u);
  EXPECT_EQ(engine::valueAt(enemy(app()), "stage_main").asString(), "2");

  // Everything reached the file.
  restart();
  EXPECT_EQ(text("coin"), "10000000450");
  EXPECT_EQ(number("now_stage_main"), 2);
}

TEST_F(StateTest, LastStageRepeatsAfterItsBossFalls) {
  // One stage with a single enemy of 50 hit points, so each hit of 100 fells the last enemy of the
  // last stage.
  writeStages({"1,1,50,1,0,0,1,1,1"});
  start();
  for (int round = 0; round < 3; ++round) {
    auto data = app().battle(false, ztBattleModeNormal);
    EXPECT_EQ(data->result, ZtAttackData::kStageCleared);
    // There is no stage 2 to move to, so the number stays at 1 and the list is filled again from
    // the same stage. Each round still counts as a clear for the mission.
    EXPECT_EQ(number("now_stage_main"), 1);
    ASSERT_EQ(stage().size(), 1u);
  }
  EXPECT_EQ(number("max_stage_main"), 1);
  EXPECT_DOUBLE_EQ(missionCount("1"), 3.0);
}

TEST_F(StateTest, UseBonusRaisesTheHit) {
  start();
  app().addUseAttackPower("chara_atk_use_item_id1", 150);
  EXPECT_EQ(app().battle(false, ztBattleModeNormal)->damage, Bigint(150));
}

// The first ratio is the chance in percent, the second the multiplier in percent. The multiplier
// loses its fraction before it is applied: 1000 x 150 / 100 = 1500, where 150.7 would have given
// 1507.
TEST_F(StateTest, CriticalHitsMultiplyByTheWholeRatio) {
  struct Case {
    const char* ratio;
    const char* attackRatio;
    bool critical;
    int64_t damage;
  };
  const Case cases[] = {
      {"100", "150.7", true, 1500},  // 150.7 counts as 150
      {"100", "100", true, 1000},
      {"0", "150", false, 1000},
  };
  writeHeroes({"1,1,勇者,1000,10,img1,1"});
  // Twenty hits of at most 1500 make 30000, far below these hit points, so one enemy lasts through
  // a whole case.
  writeStages({"1,1,1000000000,1,0,0,1,1,1"});
  for (const Case& c : cases) {
    writeConfig(c.ratio, c.attackRatio, "1");
    // Without the old save each case begins a new run instead of continuing the last one's.
    std::filesystem::remove(savePath());
    restart();
    // Whether a hit is critical is drawn by chance, so one hit could match by luck; twenty in a
    // row show that 100 always and 0 never gives one.
    for (int hit = 0; hit < 20; ++hit) {
      auto data = app().battle(false, ztBattleModeNormal);
      ASSERT_EQ(data->isCritical, c.critical) << c.ratio;
      ASSERT_EQ(data->damage, Bigint(c.damage)) << c.attackRatio;
    }
  }
}

TEST_F(StateTest, CriticalOfAnOddHitRoundsTheHalf) {
  writeConfig("100", "150", "1");
  writeHeroes({"1,1,勇者,101,10,img1,1"});
  start();
  // 101 x 150 / 100 = 151.5, printed whole as the nearest even number.
  EXPECT_EQ(app().battle(false, ztBattleModeNormal)->damage, Bigint(152));
}

TEST_F(StateTest, EveryTenthHitOnAnEnemyIsACounterTurn) {
  // At 100 a hit the first enemy takes exactly ten, which makes its last hit a counter turn as
  // well.
  writeStages({"1,1,1000,1,0,0,1,1,1", "1,2,5000,1,0,0,1,1,1", "1,3,5000,1,0,0,1,1,1"});
  start();
  std::vector<int> counters;
  for (int hit = 1; hit <= 25; ++hit) {
    auto data = app().battle(false, ztBattleModeNormal);
    if (data->isCounterTurn) counters.push_back(hit);
  }
  // The first enemy falls on its tenth hit; the second counts from one again.
  EXPECT_EQ(counters, (std::vector<int>{10, 20}));
  // Ten of the 25 hits went to the first enemy, which leaves 15 on the second; its own tenth was
  // hit 20 overall.
  EXPECT_EQ(engine::valueAt(enemy(app()), "attack_count").asString(), "15");
}

TEST_F(StateTest, SkillAttackAddsItsOwnDamage) {
  start();
  auto data = app().battle(true, ztBattleModeNormal);
  EXPECT_EQ(data->damage, Bigint(100));
  EXPECT_EQ(data->skillDamage, Bigint(100));
  EXPECT_EQ(data->weakenDamage, Bigint(0));
  // Both parts count against the enemy: 100 + 100 per attack leaves 50 of 250 after the first, and
  // the second fells it.
  EXPECT_EQ(app().battle(true, ztBattleModeNormal)->result, ZtAttackData::kDefeated);
}

TEST_F(StateTest, DamageBeyond64BitsAccumulatesAsBigint) {
  writeHeroes({"1,1,勇者,123456789012345678901234567890,10,img1,1"});
  // As written, this enemy has more hit points than one hit deals, so the kill below comes only
  // from the hit points being capped at the 64-bit range while the damage keeps its full size.
  writeStages({"1,1,9000000000000000000000000000000,1,0,0,1,1,1", "1,2,1,1,0,0,1,1,1"});
  start();
  auto first = app().battle(false, ztBattleModeNormal);
  EXPECT_GT(first->damage, Bigint(INT64_MAX));
  // Hit points beyond the 64-bit range saturate when read through a real.
  EXPECT_EQ(first->result, ZtAttackData::kDefeated);
  EXPECT_EQ(first->damage.toString().size(), 30u);
}

// A row with probability 100 covers every possible draw, which makes the outcome certain. With 5
// above 9, reading from the last row gives 9; reading from the first would give 5.
TEST_F(StateTest, BonusDrawsReadTheTableFromItsLastRow) {
  struct Case {
    std::vector<std::string> rows;
    int bonus;
  };
  const Case cases[] = {
      {{"100,5"}, 5},
      {{"100,5", "100,9"}, 9},  // the last row is asked first
      {{"0,5"}, 0},             // draws run from 1 to 100
      {{}, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    restartOnSameFiles();  // a fresh table cache
    writeTable("get_currency_id2", "probability,no", c.rows);
    writeTable("get_currency_id3", "probability,no", c.rows);
    for (int draw = 0; draw < 10; ++draw) {
      EXPECT_EQ(app().getCrystalPlusBonus(), c.bonus) << index;
      EXPECT_EQ(app().getGemPlusBonus(), c.bonus) << index;
    }
    ++index;
  }
}

TEST_F(StateTest, KillPaysTheDrawnBonuses) {
  writeTable("get_currency_id2", "probability,no", {"100,3"});
  writeTable("get_currency_id3", "probability,no", {"100,4"});
  // One hit point each, so the first attack kills; the second row keeps that kill from clearing
  // the stage.
  writeStages({"1,1,1,10,2,1,1,1,1", "1,2,1,10,2,1,1,1,1"});
  start();
  auto data = app().battle(false, ztBattleModeNormal);
  // The drawn bonus is added to the table's amount, not put in its place.
  EXPECT_EQ(data->getCrystal, 2 + 3);
  EXPECT_EQ(data->getGem, 1 + 4);
  EXPECT_EQ(text("gem"), "5");
}

TEST_F(StateTest, EmptyStageTableGivesAnAttackThatHitsNothing) {
  writeStages({});
  start();
  EXPECT_TRUE(stage().empty());
  EXPECT_TRUE(app().getNowStageData().empty());
  auto data = app().battle(false, ztBattleModeNormal);
  // The hit is worked out from the hero alone, so it has a value even with no enemy to take it.
  EXPECT_EQ(data->damage, Bigint(100));
  EXPECT_EQ(data->result, ZtAttackData::kStanding);
  EXPECT_EQ(text("coin"), "10000000000");
  EXPECT_TRUE(logContains("no stage"));

  // Once the table has stages the next attack refills the list.
  writeStages({"1,1,250,100,2,1,11,1,1"});
  // This attack both fills the list and lands on the new enemy, which is why 100 damage is on it
  // afterwards and not 0.
  app().battle(false, ztBattleModeNormal);
  ASSERT_EQ(stage().size(), 1u);
  EXPECT_EQ(engine::valueAt(enemy(app()), "attack_point").asString(), "100");
}

TEST_F(StateTest, HeroLevelMissingFromTheTableHitsForZero) {
  start();
  // The best-hero record names a level the roster lacks.
  app().updateArenaCharaData("2", "9");
  writeTable("arena", "stage_ID,enemy_hp,enemy_ss_id", {"1,100,5"});
  ArenaData::getInstance().initialize(0);
  auto data = app().battle(false, ztBattleModeArena);
  EXPECT_EQ(data->damage, Bigint(0));
  EXPECT_EQ(data->result, ZtAttackData::kStanding);
}

class ArenaBattleTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // The table has to be written before the arena is initialized from it. Round 1 has 250 hit
    // points, round 2 has 1000.
    writeTable("arena", "stage_ID,enemy_hp,enemy_ss_id", {"1,250,5", "2,1000,6"});
    start();
    ArenaData::getInstance().initialize(0);
  }
  ArenaData& arena() { return ArenaData::getInstance(); }
  // Reads the enemy of the current round, so once a round is won it reports the damage on the next
  // one.
  std::string arenaDamage() {
    return engine::valueAt(arena().getNowEmeny(), "attack_point").asString();
  }
};

TEST_F(ArenaBattleTest, ArenaHitsAccumulateOnceAndPayNothing) {
  auto first = app().battle(false, ztBattleModeArena);
  EXPECT_EQ(first->damage, Bigint(100));
  auto second = app().battle(false, ztBattleModeArena);
  EXPECT_EQ(second->result, ZtAttackData::kStanding);
  // Exactly 100 after one hit shows the damage is recorded once; adding it twice would give 200
  // here and 400 after this hit.
  EXPECT_EQ(second->attackPointBefore, Bigint(100));
  EXPECT_EQ(arenaDamage(), "200");
  auto third = app().battle(false, ztBattleModeArena);
  EXPECT_EQ(third->result, ZtAttackData::kDefeated);
  EXPECT_EQ(third->enemySsId, "5");
  EXPECT_EQ(third->getCoin, Bigint(0));
  EXPECT_EQ(third->stageMain, 0);
  EXPECT_EQ(arena().getCurrentArenaRound(), 2);
  // Nothing carries over: the 50 points by which 300 exceeds 250 are not taken from the next
  // enemy.
  EXPECT_EQ(arenaDamage(), "0");

  // The stage run and the purse are untouched.
  EXPECT_EQ(text("coin"), "10000000000");
  EXPECT_EQ(text("crystal"), "0");
  // The stage number is first stored by a kill in the stage run, and arena kills do not store it.
  EXPECT_TRUE(app().getValue("now_stage_sub").isNull());
  EXPECT_EQ(engine::valueAt(enemy(app()), "attack_point").asString(), "0");
}

TEST_F(ArenaBattleTest, ArenaFightsWithTheBestHero) {
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);  // hero 2, attack 1000
  EXPECT_EQ(app().battle(false, ztBattleModeArena)->damage, Bigint(1000));
}

TEST_F(ArenaBattleTest, ClearedLadderRefusesFurtherAttacks) {
  // Two level-ups bring the hero with attack 1000, so each of the two rounds falls to a single
  // hit, the second one exactly.
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);
  app().battle(false, ztBattleModeArena);
  EXPECT_EQ(app().battle(false, ztBattleModeArena)->result, ZtAttackData::kDefeated);
  ASSERT_FALSE(arena().hasCurrentRound());
  auto data = app().battle(false, ztBattleModeArena);
  EXPECT_EQ(data->result, ZtAttackData::kStanding);
  EXPECT_TRUE(logContains("every arena round is cleared"));
  // The round number rests at 3, one past the last round, and a refused attack does not raise it.
  EXPECT_EQ(arena().getCurrentArenaRound(), 3);
}

}  // namespace
