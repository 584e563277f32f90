// Ending a run: what it pays, what starts over, what lasts, and that it lands
// whole or not at all whenever the process dies while writing it.
#include "state/Reincarnation.h"

#include <cmath>
#include <limits>

#include "ReincarnationFixture.h"
#include "effects/EffectKeys.h"
#include "engine/core/AtomicFile.h"
#include "game/effects/EffectFixture.h"

namespace {

using namespace effect_keys;

TEST_F(EffectTest, ReincarnationCrystalsMultiplyBothEffectsOnlyWhereTheyApply) {
  writeTable("reste_get_currencyid1", "STAGE,currency_id_2", {"1,10"});
  writeConfig();
  writeLevels("item/item_1", {{.lv = 1, .value = "200"}});
  writeLevels("item/item_2", {{.lv = 1, .value = "150"}});
  writeItems({"35", "12"});
  initializeStores();
  struct Step {
    const char* bought;
    double normal, special;
  };
  // Type 35 (x2) counts for the special reincarnation only, type 12 (x1.5)
  // for both; the special one also doubles the table's value.
  const Step steps[] = {{nullptr, 10, 20}, {"1", 10, 40}, {"2", 15, 60}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bought ? step.bought : "none");
    if (step.bought) ItemData::getInstance().levelupItem(step.bought);
    EffectData::getInstance().update(1.0f);
    EXPECT_DOUBLE_EQ(Reincarnation::crystalsFor(false), step.normal);
    EXPECT_DOUBLE_EQ(Reincarnation::crystalsFor(true), step.special);
  }
}

// The level of every effect entry of every effect store, in list order.
std::vector<int> effectLevels() {
  std::vector<int> levels;
  auto collect = [&](EffectItemStore& store) {
    store.forEachEntry([&](const engine::ValueMap& entry) {
      levels.push_back(engine::valueAt(entry, kLevel).asInt());
    });
  };
  collect(ItemData::getInstance());
  collect(MagicData::getInstance());
  collect(MonsterData::getInstance());
  collect(PartyData::getInstance());
  collect(GachaData::getInstance());
  return levels;
}

double reincarnationMissionCount() {
  return engine::valueAt(MissionData::getInstance().getMission("5"), "mission_count").asDouble();
}

TEST_F(ReincarnationTest, EndsTheRunAndKeepsWhatLasts) {
  Memory fresh = memory();
  playARun();
  Memory before = memory();
  std::vector<int> levels = effectLevels();
  double missions = reincarnationMissionCount();
  ASSERT_DOUBLE_EQ(Reincarnation::crystalsFor(false), 40);
  ASSERT_EQ(app("now_stage_main"), "4");

  ASSERT_TRUE(Reincarnation::finish(false, Reincarnation::crystalsFor(false)));
  Memory after = memory();
  // Paid before the reset, so the new run carries the crystals.
  EXPECT_EQ(app("crystal"),
            (Bigint(before["app"]["crystal"].asString()) + Bigint("40")).toString());
  EXPECT_EQ(app("gem"), before["app"]["gem"].asString());
  EXPECT_EQ(app("coin"), before["app"]["coin"].asString());
  EXPECT_EQ(app("reincarnation_count"), "2");
  EXPECT_EQ(app("now_stage_main"), "1");
  EXPECT_EQ(app("max_stage_main"), "4");
  EXPECT_EQ(app("other_levelup_effect_attack_static"),
            before["app"]["other_levelup_effect_attack_static"].asString());
  EXPECT_EQ(AppData::getInstance().getValue("other_levelup_effect_attack").asDouble(), 0.0);
  // The heroes and the businesses start over; the effect items keep their
  // levels; the stores outside the run keep everything.
  EXPECT_EQ(after["quest"], fresh["quest"]);
  EXPECT_EQ(after["chara"], fresh["chara"]);
  EXPECT_EQ(effectLevels(), levels);
  for (const char* store : {"arena", "shop", "tutorial", "mixing"})
    EXPECT_EQ(after[store], before[store]) << store;
  EXPECT_DOUBLE_EQ(reincarnationMissionCount(), missions + 1);
  // And all of it is what the next start finds.
  restart();
  EXPECT_EQ(memory(), after);
}

TEST_F(ReincarnationTest, SpecialPaysDoubleTakesJewelsAndKeepsTheChosenEffect) {
  playARun();
  Bigint crystals = AppData::getInstance().getCrystal();
  ASSERT_DOUBLE_EQ(Reincarnation::crystalsFor(true), 80);
  ASSERT_TRUE(Reincarnation::finish(true, Reincarnation::crystalsFor(true)));
  EXPECT_EQ(AppData::getInstance().getCrystal().toString(), (crystals + Bigint("80")).toString());
  EXPECT_EQ(app("gem"), "300");
  // The shop's blessing names the sword: the sword keeps its level row.
  engine::ValueMap kept = engine::valueAt(ItemData::getInstance().getItem("4"), kKeep).asMap();
  EXPECT_EQ(engine::valueAt(kept, kConfigNo).asInt(), 131);
  EXPECT_EQ(engine::valueAt(kept, kLevel).asString(), "1");
}

TEST_F(ReincarnationTest, NothingToPayChangesNothing) {
  playARun();
  Files disk = files();
  Memory before = memory();
  for (double crystals : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(crystals);
    EXPECT_FALSE(Reincarnation::finish(false, crystals));
    EXPECT_FALSE(Reincarnation::finish(true, crystals));
  }
  EXPECT_EQ(memory(), before);
  EXPECT_EQ(files(), disk);
}

// A process that dies after each possible number of completed file
// operations, then starts again: the game is wholly before the reincarnation
// or wholly after it, on disk and in the stores.
TEST_F(ReincarnationTest, DyingAtAnyFileOperationLeavesTheRunWholeBeforeOrAfter) {
  playARun();
  restart();
  const Files before = files();
  const Memory beforeMemory = memory();
  const double crystals = Reincarnation::crystalsFor(true);
  ASSERT_TRUE(Reincarnation::finish(true, crystals));
  const Memory afterMemory = memory();
  restart();
  const Files after = files();
  ASSERT_EQ(memory(), afterMemory);
  ASSERT_NE(before, after);

  int landedBefore = 0, landedAfter = 0;
  for (int n = 0;; ++n) {
    SCOPED_TRACE("dies after " + std::to_string(n) + " operations");
    ASSERT_LT(n, 200) << "the reincarnation never completes";
    restoreFiles(before);
    restart();
    engine::setFileCrashAfterForTesting(n);
    bool finished = Reincarnation::finish(true, crystals);
    bool died = engine::fileCrashHappenedForTesting();
    engine::clearFileCrashForTesting();
    // What the dying process still had in memory matches what it reported.
    EXPECT_EQ(memory() == afterMemory, finished);
    if (!finished) {
      EXPECT_EQ(memory(), beforeMemory);
    }

    restart();
    Files found = files();
    EXPECT_TRUE(found == before || found == after);
    EXPECT_EQ(memory() == afterMemory, found == after);
    if (finished) {
      EXPECT_EQ(found, after);
    }
    (found == after ? landedAfter : landedBefore) += 1;
    if (!died) {
      EXPECT_TRUE(finished);
      break;
    }
  }
  EXPECT_GT(landedBefore, 0);
  EXPECT_GT(landedAfter, 1);
}

}  // namespace
