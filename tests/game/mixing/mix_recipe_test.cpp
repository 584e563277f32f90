/*
 * Checks how a mixing method and three chosen slots turn into a made item or a failure, and what
 * either does to the stock. The table-driven test sets the stock to a known count before each
 * case, asks for the matching recipe, mixes, and compares the stock with that count. The second
 * test goes through a restart instead, to see that the result was saved.
 */
#include "mixing/MixItemRecipe.h"

#include <map>

#include "game/mixing/MixFixture.h"

namespace {

class MixRecipeTest : public MixTest {
 protected:
  // Two is enough for the case that puts m1 in two slots: both are used up and the change is -2.
  static constexpr int kStock = 2;

  void SetUp() override {
    MixTest::SetUp();
    mix().initialize();
  }
  // Every thing in stock kStock times.
  static void stockEverything() {
    for (int type : {ztMixItemTypeMaterial, ztMixItemTypeItem}) {
      // Writes the count straight into the store's own entries, so only item_count changes and no
      // total or flag does.
      for (engine::Value& value : mix().getMixItemList(type))
        value.asMap()["item_count"] = kStock;
    }
  }
  static std::map<std::string, int> changes() {
    std::map<std::string, int> changed;
    for (int type : {ztMixItemTypeMaterial, ztMixItemTypeItem}) {
      for (const engine::Value& value : mix().getMixItemList(type)) {
        const engine::ValueMap& entry = value.asMap();
        // Only differences are kept: a product going from 2 to 3 is listed as 1, an untouched
        // entry not at all. A case therefore also fails when something it does not name has
        // changed.
        int delta = engine::valueAt(entry, "item_count").asInt() - kStock;
        if (delta != 0) changed[engine::valueAt(entry, "item_id").asString()] = delta;
      }
    }
    return changed;
  }
};

TEST_F(MixRecipeTest, EachRecipeCellMustBeAmongTheChosenSlots) {
  struct Case {
    const char* what;
    int method;
    MixSlots slots;
    const char* made;  // "" for a failure
    std::map<std::string, int> stockChange;
  } cases[] = {
      {"slot order does not matter",
       2,
       {"m2", "", "m1"},
       "i1",
       {{"m1", -1}, {"m2", -1}, {"i1", 1}}},
      {"an empty cell needs an empty slot",
       2,
       {"m1", "m2", "m3"},
       "",
       {{"m1", -1}, {"m2", -1}, {"m3", -1}}},
      {"one piece satisfies two cells",
       3,
       {"m1", "m2", ""},
       "i2",
       {{"m1", -1}, {"m2", -1}, {"i2", 1}}},
      {"an extra piece is allowed and used",
       4,
       {"m1", "m2", "m3"},
       "i3",
       {{"m1", -1}, {"m2", -1}, {"m3", -1}, {"i3", 1}}},
      {"right pieces, wrong method", 1, {"m1", "m2", ""}, "", {{"m1", -1}, {"m2", -1}}},
      {"the later of two met recipes",
       1,
       {"m3", "m1", ""},
       "i5",
       {{"m3", -1}, {"m1", -1}, {"i5", 1}}},
      {"only the earlier recipe met", 1, {"", "m3", ""}, "i4", {{"m3", -1}, {"i4", 1}}},
      {"a mixed item as an ingredient",
       4,
       {"", "i1", "m3"},
       "i6",
       {{"i1", -1}, {"m3", -1}, {"i6", 1}}},
      {"the same piece in two slots", 2, {"m1", "m1", ""}, "", {{"m1", -2}}},
      {"ids are exact text", 2, {"m1 ", "m2", ""}, "", {{"m2", -1}}},
      // The blank row i0 would be met by these without the guards.
      {"no piece makes nothing", 1, {"", "", ""}, "", {}},
      {"a method that cannot be picked", 0, {"m3", "", ""}, "", {{"m3", -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Failed mixes use up their pieces too, so each case needs the stock filled again.
    stockEverything();
    // Looking for a match must not touch the stock: the changes compared below cover this call and
    // the mix together.
    std::optional<engine::ValueMap> match = MixItemRecipe::isAllItemMatch(c.method, c.slots);
    EXPECT_EQ(match ? engine::valueAt(*match, "item_id").asString() : "", c.made);
    MixOutcome outcome = MixItemRecipe::mix(c.method, c.slots);
    EXPECT_EQ(outcome.success, *c.made != '\0');
    EXPECT_EQ(outcome.itemId, c.made);
    EXPECT_EQ(changes(), c.stockChange);
  }
}

TEST_F(MixRecipeTest, AMadeItemIsDiscoveredAndTheStockChangeIsSaved) {
  mix().addMixItem("m1");
  mix().addMixItem("m2");
  MixOutcome outcome = MixItemRecipe::mix(2, {"m1", "m2", ""});
  ASSERT_TRUE(outcome.success);
  restartMix();
  EXPECT_EQ(intOf("i1", "item_count"), 1);
  EXPECT_EQ(intOf("i1", "total_item_count"), 1);
  EXPECT_EQ(intOf("i1", "valid_flag"), 1);
  EXPECT_EQ(intOf("m1", "item_count"), 0);
  EXPECT_EQ(intOf("m2", "item_count"), 0);
  // The total still counts the m2 received although the mix used it up, so it does not follow
  // item_count down.
  EXPECT_EQ(intOf("m2", "total_item_count"), 1);
}

}  // namespace
