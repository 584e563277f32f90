// New content replaces tables that were already read: the cache and the
// indexes built from it must let go of the old rows.
#include <string>

#include "engine/core/Value.h"
#include "frame/Csv.h"
#include "game/effects/EffectFixture.h"

TEST_F(EffectTest, ForgettingTheTableCacheReadsChangedFilesAfresh) {
  writeTable("unit", "unit_id", {"K"});
  ASSERT_EQ(Csv::cell(Csv::rows("unit").at(0), "unit_id"), "K");
  writeTable("unit", "unit_id", {"千"});
  EXPECT_EQ(Csv::cell(Csv::rows("unit").at(0), "unit_id"), "K") << "cached until forgotten";

  const uint64_t before = Csv::generation();
  Csv::forgetAll();
  EXPECT_NE(Csv::generation(), before);
  EXPECT_EQ(Csv::cell(Csv::rows("unit").at(0), "unit_id"), "千");
}

TEST_F(EffectTest, LevelRowsFollowALevelTableReadAfresh) {
  writeConfig();
  writeItems({"1"});
  writeLevels("item/item_1",
              {{.lv = 1, .value = "110"}, {.lv = 2, .value = "120"}, {.lv = 3, .value = "130"}});
  initializeStores();
  ItemData& items = ItemData::getInstance();
  ASSERT_EQ(engine::valueAt(items.levelInfo(0, "1", 1), "item_value").asString(), "110");
  ASSERT_EQ(items.maxLevel(0, "1"), 3);

  // As many rows as before, so a table read afresh may well take the old
  // one's place in memory, but other levels in another order.
  writeLevels("item/item_1",
              {{.lv = 5, .value = "150"}, {.lv = 1, .value = "101"}, {.lv = 4, .value = "140"}});
  Csv::forgetAll();
  EXPECT_EQ(engine::valueAt(items.levelInfo(0, "1", 1), "item_value").asString(), "101");
  EXPECT_EQ(engine::valueAt(items.levelInfo(0, "1", 5), "item_value").asString(), "150");
  EXPECT_TRUE(items.levelInfo(0, "1", 2).empty());
  EXPECT_EQ(items.maxLevel(0, "1"), 4) << "the last row's level";
}
