/*
 * Exercises the mix store through its stock, its sales, its ten drop frames and the drop clocks of
 * its materials. A material's clock runs only once its business has 24-hour operation and while a
 * frame is open; at zero the material is ready, and putting it into a frame starts the interval
 * again. Sales are checked against the balances in AppData, and unlocks arrive through QuestData
 * or by a direct call. Many tests call restartMix() before reading, so their values come from the
 * save and not from memory.
 */
#include "mixing/MixItemData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "game/mixing/MixFixture.h"

namespace {

// Adds the battle loop and frame helpers to the shared mix world. It does not call initialize() on
// the mix store, because some tests change tables or buy 24-hour operation before the first load.
class MixItemDataTest : public MixTest {
 protected:
  // One battle second as the main scene runs it: the clock, then a ready
  // material into a random open frame. Returns what dropped ("" for none).
  static std::string battleTick() {
    // The clock runs before the pick, so a material that reaches zero in this second drops in the
    // same second.
    mix().countDownDropTime(1);
    std::string id = mix().getDropItem();
    int frame = mix().getOpenDropFrameIndex();
    // Looking up the ready material and the open frame changes no clock; only setDropFrameItem()
    // restarts it. With no open frame the material simply stays ready.
    if (id.empty() || frame < 0) return "";
    mix().setDropFrameItem(frame, id);
    return id;
  }
  // Each call also restarts the clock of the given material, so afterwards it stands at its full
  // interval.
  static void fillFrames(const char* id) {
    for (int i = 0; i < MixItemData::kDropFrameCount; ++i)
      mix().setDropFrameItem(i, id);
  }
  bool saveExists() const {
    return engine::Files::getInstance().fileExists(writable() + "ztmaster/mixitem_master.plist");
  }
};

// Materials are type 2 and mixed items type 1; 0 and 3 name no list and give an empty one.
// Counters start as integers, while prices, recipe parts and business ids stay text as in the
// tables.
TEST_F(MixItemDataTest, FreshInstallHasOpenFramesLockedMaterialsAndNoStock) {
  mix().initialize();
  ASSERT_TRUE(saveExists());
  const engine::ValueVector& frames = mix().getDropFrameList();
  ASSERT_EQ(frames.size(), 10u);
  for (const engine::Value& frame : frames)
    EXPECT_EQ(frame, engine::Value(""));

  ASSERT_EQ(mix().getMixItemList(ztMixItemTypeMaterial).size(), 4u);
  ASSERT_EQ(mix().getMixItemList(ztMixItemTypeItem).size(), 7u);
  EXPECT_TRUE(mix().getMixItemList(0).empty());
  EXPECT_TRUE(mix().getMixItemList(3).empty());
  // The table gives minutes and the store keeps seconds, in table order: 5, 1, 2 and 3 minutes
  // become 300, 60, 120 and 180.
  const int intervals[] = {300, 60, 120, 180};
  int n = 0;
  for (const engine::Value& value : mix().getMixItemList(ztMixItemTypeMaterial)) {
    const engine::ValueMap& material = value.asMap();
    SCOPED_TRACE(engine::valueAt(material, "item_id").asString());
    EXPECT_EQ(material.at("mix_item_type"), engine::Value(2));
    EXPECT_EQ(material.at("quest_flag"), engine::Value(0));
    EXPECT_EQ(material.at("drop_second"), engine::Value(intervals[n++]));
    EXPECT_EQ(material.at("drop_now_second"), material.at("drop_second"));
  }
  for (const char* id : {"m1", "i3"}) {
    for (const char* key : {"item_count", "total_item_count", "total_buy_count", "valid_flag"})
      EXPECT_EQ(entry(id).at(key), engine::Value(0)) << id << " " << key;
  }
  EXPECT_EQ(entry("i3").at("mix_item_type"), engine::Value(1));
  EXPECT_EQ(entry("i3").at("mix3"), engine::Value("m2"));
  EXPECT_EQ(entry("i3").at("mix_method"), engine::Value("4"));
  EXPECT_EQ(entry("i3").at("mix_hints"), engine::Value("鍛えよう"));
  // A blank recipe column is stored as empty text under its key, not left out, so at() finds it.
  EXPECT_EQ(entry("i4").at("mix2"), engine::Value(""));
  EXPECT_EQ(entry("m2").at("item_buy_currency"), engine::Value("7"));
  EXPECT_EQ(entry("m10").at("drop_quest_id"), engine::Value("12"));
  EXPECT_EQ(mix().haveDropItemCount(), 0);
  EXPECT_EQ(mix().getDropItem(), "");
}

// Ids are text, not a letter with a number: "m01" is not m1, and neither case nor a trailing space
// is forgiven. A miss gives nullptr, which callers have to check.
TEST_F(MixItemDataTest, IdsAreLookedUpByExactTextInTheListTheirLetterNames) {
  mix().initialize();
  struct Case {
    const char* id;
    const char* found;  // nullptr: none
  } cases[] = {{"m1", "m1"},     {"m10", "m10"},  {"i6", "i6"},   {"m", nullptr},
               {"m01", nullptr}, {"M1", nullptr}, {"1", nullptr}, {"i1 ", nullptr},
               {"mi1", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    engine::ValueMap* found = mix().getMixItem(c.id);
    if (!c.found) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->at("item_id"), engine::Value(c.found));
  }
}

// Two added and one used leave a stock of 1 but a total of 2, since using an item does not lower
// the total. The restart comes without any explicit save, so the values read after it show that
// the changes had already been written.
TEST_F(MixItemDataTest, StockChangesAreWrittenAtOnceAndUnknownIdsChangeNothing) {
  mix().initialize();
  mix().addMixItem("m1");
  mix().addMixItem("m1");
  mix().useMixItem("m1");
  mix().addMixItem("i2");
  for (const char* unknown : {"m9", "i9", "x", ""}) {
    mix().addMixItem(unknown);
    mix().useMixItem(unknown);
    mix().buyMixItem(ztMixItemTypeMaterial, unknown);
  }
  restartMix();
  EXPECT_EQ(intOf("m1", "item_count"), 1);
  EXPECT_EQ(intOf("m1", "total_item_count"), 2);
  EXPECT_EQ(intOf("m1", "valid_flag"), 1);
  EXPECT_EQ(intOf("i2", "item_count"), 1);
  EXPECT_EQ(intOf("m2", "valid_flag"), 0);
  EXPECT_EQ(mix().haveDropItemCount(), 2);
}

// Each case first adds one of the thing, so a refused sale is due to the wrong list or the missing
// currency and not to empty stock. A refusal must leave both the stock and the sold count as they
// were.
TEST_F(MixItemDataTest, SellingCreditsThePriceInTheThingsCurrency) {
  mix().initialize();
  struct Case {
    int type;
    const char* id;
    int coin, crystal, gem;
  } cases[] = {{ztMixItemTypeMaterial, "m1", 100, 0, 0},
               {ztMixItemTypeMaterial, "m2", 0, 7, 0},
               {ztMixItemTypeMaterial, "m3", 0, 0, 3},
               {ztMixItemTypeItem, "i2", 0, 8, 0},
               {ztMixItemTypeItem, "i6", 0, 0, 99},
               // The wrong list holds no such thing; a row without a known
               // currency is not sold for nothing.
               {ztMixItemTypeItem, "m1", 0, 0, 0},
               {ztMixItemTypeItem, "i0", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    mix().addMixItem(c.id);
    Bigint coin = AppData::getInstance().getCoin();
    Bigint crystal = AppData::getInstance().getCrystal();
    Bigint gem = AppData::getInstance().getGem();
    int count = intOf(c.id, "item_count");
    int soldBefore = intOf(c.id, "total_buy_count");
    mix().buyMixItem(c.type, c.id);
    EXPECT_EQ(AppData::getInstance().getCoin(), coin + c.coin);
    EXPECT_EQ(AppData::getInstance().getCrystal(), crystal + c.crystal);
    EXPECT_EQ(AppData::getInstance().getGem(), gem + c.gem);
    // The expected credits also tell whether a sale should happen: a row with all zeros is a
    // refusal.
    bool sold = c.coin + c.crystal + c.gem > 0;
    EXPECT_EQ(intOf(c.id, "item_count"), count - (sold ? 1 : 0));
    EXPECT_EQ(intOf(c.id, "total_buy_count"), soldBefore + (sold ? 1 : 0));
  }
  EXPECT_TRUE(logContains("i0 has no known sale currency"));
}

// Material m10 belongs to business 12, whose id contains both "1" and "2". It must stay locked
// when those two start, so business ids have to match as a whole.
TEST_F(MixItemDataTest, TwentyFourHourOperationUnlocksOnlyThatBusinessesMaterials) {
  mix().initialize();
  QuestData::getInstance().setAutoQuest("1", ZtUseAutoTypeCoin);
  restartMix();
  EXPECT_EQ(intOf("m1", "quest_flag"), 1);
  for (const char* id : {"m2", "m3", "m10"})
    EXPECT_EQ(intOf(id, "quest_flag"), 0) << id;
  // No restart this time: the running mix store has to take up the unlock at once.
  QuestData::getInstance().setAutoQuest("2", ZtUseAutoTypeGem);
  EXPECT_EQ(intOf("m2", "quest_flag"), 1);
  EXPECT_EQ(intOf("m3", "quest_flag"), 1);
  EXPECT_EQ(intOf("m10", "quest_flag"), 0);
}

// Covers the other order of events, where the business runs before the mix store loads. The first
// initialize() then has to ask which businesses already run, and the unlocked clocks start at a
// full interval.
TEST_F(MixItemDataTest, AFirstStartUnlocksBusinessesAlreadyRunningWithoutAnEarlierWrite) {
  // The business store may buy 24-hour operation before the mix store has
  // loaded; that must not leave an empty mix save behind.
  QuestData::getInstance().setAutoQuest("2", ZtUseAutoTypeCoin);
  EXPECT_FALSE(saveExists());
  mix().initialize();
  EXPECT_EQ(intOf("m2", "quest_flag"), 1);
  EXPECT_EQ(intOf("m3", "quest_flag"), 1);
  EXPECT_EQ(intOf("m1", "quest_flag"), 0);
  EXPECT_EQ(intOf("m2", "drop_now_second"), 60);
}

// After 100 seconds m2 (60) is at zero and m3 (120) has 20 left. Unlocking again refills only m2,
// so repeating the call cannot set back a clock that is still running.
TEST_F(MixItemDataTest, UnlockingAgainKeepsARunningClockAndRefillsOneAtZero) {
  mix().initialize();
  mix().updateMaterialQeustFlag("2");
  mix().countDownDropTime(100);
  EXPECT_EQ(intOf("m2", "drop_now_second"), 0);  // floored, not negative
  EXPECT_EQ(intOf("m3", "drop_now_second"), 20);
  EXPECT_EQ(intOf("m1", "drop_now_second"), 300);  // locked: its clock stands
  mix().updateMaterialQeustFlag("2");
  EXPECT_EQ(intOf("m2", "drop_now_second"), 60);
  EXPECT_EQ(intOf("m3", "drop_now_second"), 20);
}

// Ticks 1 to 299 take the clock from 300 down to 1, and tick 300 brings it to zero and drops. The
// frame is drawn at random, so the test counts m1 across all frames instead of looking at one.
TEST_F(MixItemDataTest, AFiveMinuteMaterialDropsOnTheThreeHundredthTickWithAFrameOpen) {
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  for (int tick = 1; tick < 300; ++tick)
    ASSERT_EQ(battleTick(), "") << tick;
  EXPECT_EQ(battleTick(), "m1");
  // Put into a frame, its clock starts a full interval again.
  EXPECT_EQ(intOf("m1", "drop_now_second"), 300);
  const engine::ValueVector& frames = mix().getDropFrameList();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), engine::Value("m1")), 1);
  EXPECT_EQ(mix().getDropItem(), "");
}

// Full frames stop both the battle clock and the absence clock, so no time is lost or saved up
// while nothing can land.
TEST_F(MixItemDataTest, ClocksStandStillWhileEveryFrameIsFull) {
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  fillFrames("m1");
  mix().countDownDropTime(50);
  mix().backgroundDropItem(50);
  EXPECT_EQ(intOf("m1", "drop_now_second"), 300);
  EXPECT_EQ(mix().getOpenDropFrameIndex(), -1);

  mix().resetDropFrameItem(8);
  mix().resetDropFrameItem(3);
  mix().countDownDropTime(50);
  EXPECT_EQ(intOf("m1", "drop_now_second"), 250);
  // If both open frames are equally likely, a hundred draws miss one of them with a chance of 2 in
  // 2^100, so the exact set can be expected.
  std::set<int> drawn;
  for (int i = 0; i < 100; ++i)
    drawn.insert(mix().getOpenDropFrameIndex());
  EXPECT_EQ(drawn, (std::set<int>{3, 8}));
}

TEST_F(MixItemDataTest, FramesOutsideTheTenChangeNothing) {
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  // Runs the clock down to zero first; a wrongly accepted index would show up as a clock back at
  // 300.
  mix().countDownDropTime(300);
  for (int index : {-1, 10, 11, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    mix().setDropFrameItem(index, "m1");
    EXPECT_EQ(mix().getDropFrameItemId(index), "");
  }
  const engine::ValueVector& frames = mix().getDropFrameList();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), engine::Value("")), 10);
  EXPECT_EQ(intOf("m1", "drop_now_second"), 0);  // no clock restarted either
  mix().setDropFrameItem(9, "m1");
  EXPECT_EQ(mix().getDropFrameItemId(9), "m1");
}

// Once the absence covers the clock, a material drops 1 + (seconds - clock) / interval times,
// rounded down and cut to ten: clock 100, interval 300 and 1000 seconds give 1 + 900 / 300 = 4.
// The clock then stays at zero instead of being refilled. An interval of 0 counts as one second,
// so 5 seconds give 1 + 5 = 6. Negative and NaN times count as no time, and 1e300 must not
// overflow.
TEST_F(MixItemDataTest, AbsenceDropsOncePerRunOutClockPlusWholeIntervalsUpToTen) {
  struct Case {
    int clock, interval;
    double seconds;
    int drops, clockAfter;
  } cases[] = {
      {100, 300, 1000, 4, 0}, {100, 10, 1000, 10, 0},  // 1 + 10 cut to ten
      {100, 300, 100, 1, 0},  {100, 300, 99, 0, 1},   {0, 300, 0, 1, 0},       {0, 0, 5, 6, 0},
      {50, 300, -500, 0, 50}, {50, 300, NAN, 0, 50},  {50, 300, 1e300, 10, 0},
  };
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  setInt("m3", "drop_now_second", 0);  // ready but locked: never drops
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clock << "/" << c.interval << "/" << c.seconds);
    setInt("m1", "drop_now_second", c.clock);
    setInt("m1", "drop_second", c.interval);
    // The drops are only returned, not put into frames. Otherwise the ten drops of the second case
    // would fill every frame and stop the cases after it.
    std::vector<std::string> dropped = mix().backgroundDropItem(c.seconds);
    ASSERT_EQ(dropped.size(), 10u);
    // The result has ten entries, with drops at the front and empty texts behind them. The two
    // checks together rule out gaps and ids other than m1.
    auto firstEmpty = std::find(dropped.begin(), dropped.end(), "");
    EXPECT_EQ(firstEmpty - dropped.begin(), c.drops);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), "m1"), c.drops);
    EXPECT_EQ(intOf("m1", "drop_now_second"), c.clockAfter);
  }
}

// Several materials must not come out grouped in table order. The mix of ids is fixed, so it is
// compared sorted, and only the order may differ between runs.
TEST_F(MixItemDataTest, AbsenceDropsOfSeveralMaterialsComeShuffled) {
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  mix().updateMaterialQeustFlag("2");
  std::set<std::vector<std::string>> orders;
  for (int run = 0; run < 20; ++run) {
    for (const char* id : {"m1", "m2", "m3"})
      setInt(id, "drop_now_second", 0);
    // 100 s away: m1 once (interval 300), m2 twice (60), m3 once (120).
    std::vector<std::string> dropped = mix().backgroundDropItem(100);
    std::vector<std::string> sorted(dropped.begin(), dropped.begin() + 4);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"m1", "m2", "m2", "m3"}));
    orders.insert(dropped);
  }
  // Four drops with m2 twice have 4! / 2 = 12 orders. Twenty even shuffles giving one and the same
  // order is next to impossible.
  EXPECT_GT(orders.size(), 1u);
}

// Zero, a negative number and text that is no number all become an interval of 0, each with a log
// line. The clock then starts at zero, so a material is ready as soon as it is unlocked.
TEST_F(MixItemDataTest, ANonPositiveIntervalInTheTableIsLoggedAndNeverNegative) {
  writeTable("mix_materials", kMaterialKeys,
             {"m1,薬草,説明,m1,1,100,1,0", "m2,花,説明,m2,1,100,1,-3", "m3,鉄,説明,m3,1,1,1,x"});
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  for (const char* id : {"m1", "m2", "m3"}) {
    EXPECT_EQ(intOf(id, "drop_second"), 0) << id;
    EXPECT_TRUE(logContains(std::string("material ") + id + " has the drop interval")) << id;
  }
  EXPECT_NE(mix().getDropItem(), "");
  std::vector<std::string> dropped = mix().backgroundDropItem(2);
  EXPECT_EQ(std::count(dropped.begin(), dropped.end(), ""), 1);  // 3 x (1 + 2) cut to ten
}

// Edits the saved file directly, since the store's own calls keep the list at ten. Short lists are
// padded with empty texts, long ones are cut, and entries that are not text are turned into it:
// the number 7 becomes "7".
TEST_F(MixItemDataTest, ADropListOfTheWrongLengthInTheSaveIsMadeTenTexts) {
  mix().initialize();
  const std::string path = mix().savePath();
  struct Case {
    engine::ValueVector stored;
    std::vector<std::string> expected;  // the first frames; the rest are ""
  } cases[] = {
      {{engine::Value("m1"), engine::Value(7), engine::Value()}, {"m1", "7", ""}},
      {engine::ValueVector(12, engine::Value("m2")), std::vector<std::string>(10, "m2")},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The whole save is read and written back with only the drop list replaced, so the rest of the
    // document still loads normally.
    engine::ValueMap document = engine::Files::getInstance().readValueMap(path).map;
    document["drop"] = c.stored;
    ASSERT_TRUE(engine::writeFileAtomically(path, engine::plist::serialize(document)));
    restartMix();
    const engine::ValueVector& frames = mix().getDropFrameList();
    ASSERT_EQ(frames.size(), 10u);
    for (size_t i = 0; i < frames.size(); ++i) {
      std::string want = i < c.expected.size() ? c.expected[i] : "";
      EXPECT_EQ(frames[i], engine::Value(want)) << i;
    }
    if (c.expected.size() == 10) {
      EXPECT_EQ(mix().getOpenDropFrameIndex(), -1);
    }
  }
}

// Text cut off in the middle of the plist must not stop the start. The materials come back from
// the master tables, and the damaged file is kept under a new name of which only the beginning is
// checked.
TEST_F(MixItemDataTest, AnUnreadableSaveIsKeptAsideAndTheStoreStartsAfresh) {
  mix().initialize();
  writeFile(mix().savePath(), "<plist><dict><key>drop");
  restartMix();
  EXPECT_EQ(mix().getMixItemList(ztMixItemTypeMaterial).size(), 4u);
  EXPECT_TRUE(logContains("is damaged"));
  bool keptAside = false;
  for (const auto& file : std::filesystem::directory_iterator(writable() + "ztmaster")) {
    keptAside |= file.path().filename().string().starts_with("mixitem_master.plist.damaged");
  }
  EXPECT_TRUE(keptAside);
}

// Progress comes from the save, and descriptive fields come from the new tables. For m1 that means
// interval 600 but a clock still at 250, because a running countdown is not rescaled.
TEST_F(MixItemDataTest, UpdateKeepsProgressAndFramesAndTakesTheNewMaster) {
  mix().initialize();
  QuestData::getInstance().setAutoQuest("1", ZtUseAutoTypeCoin);
  mix().addMixItem("m1");
  mix().addMixItem("m1");
  mix().buyMixItem(ztMixItemTypeMaterial, "m1");
  mix().countDownDropTime(50);
  mix().setDropFrameItem(3, "m2");
  mix().addMixItem("i1");
  mix().addMixItem("i1");
  mix().buyMixItem(ztMixItemTypeItem, "i1");

  // New content: m1 renamed, dearer and slower; m2 gone; m5 new; m10 now
  // tied to the business already running for good; i1 a new recipe.
  writeTable("mix_materials", kMaterialKeys,
             {"m5,新素材,説明,m5,1,1,2,1", "m1,上薬草,新しい説明,m1b,3,500,1,10",
              "m10,砂,砂の説明,m10,1,1,1,3", "m3,鉄,鉄の説明,m3,3,3,2,2"});
  writeTable("mix_items", kItemKeys, {"i1,回復薬,新薬,i1,1,60,m1,m5,,3,新しいヒント"});
  // This restart loads the old save beside the new tables. The one after update() makes the checks
  // read what update() saved.
  restartMix();
  mix().update();
  restartMix();

  ASSERT_EQ(mix().getMixItemList(ztMixItemTypeMaterial).size(), 4u);
  EXPECT_EQ(mix().getMixItem("m2"), nullptr);
  const engine::ValueMap& m1 = entry("m1");
  EXPECT_EQ(m1.at("item_name"), engine::Value("上薬草"));
  EXPECT_EQ(m1.at("item_img"), engine::Value("m1b"));
  EXPECT_EQ(m1.at("item_buy_currency"), engine::Value("500"));
  EXPECT_EQ(m1.at("drop_second"), engine::Value(600));
  EXPECT_EQ(m1.at("drop_now_second"), engine::Value(250));
  EXPECT_EQ(m1.at("quest_flag"), engine::Value(1));
  EXPECT_EQ(m1.at("item_count"), engine::Value(1));
  EXPECT_EQ(m1.at("total_item_count"), engine::Value(2));
  EXPECT_EQ(m1.at("total_buy_count"), engine::Value(1));
  EXPECT_EQ(m1.at("valid_flag"), engine::Value(1));
  EXPECT_EQ(intOf("m5", "item_count"), 0);
  EXPECT_EQ(intOf("m5", "drop_now_second"), 60);
  // The row moved from business 12 to business 1, which already runs, so update() has to unlock it
  // with no new purchase.
  EXPECT_EQ(intOf("m10", "quest_flag"), 1);
  EXPECT_EQ(intOf("m3", "quest_flag"), 0);
  // Frames keep their text even when the material has left the master, so a frame may hold an id
  // for which getMixItem() gives nullptr.
  EXPECT_EQ(mix().getDropFrameItemId(3), "m2");
  EXPECT_EQ(intOf("i1", "item_count"), 1);
  EXPECT_EQ(intOf("i1", "total_item_count"), 2);
  EXPECT_EQ(intOf("i1", "total_buy_count"), 1);
  EXPECT_EQ(intOf("i1", "valid_flag"), 1);
  EXPECT_EQ(entry("i1").at("mix2"), engine::Value("m5"));
  EXPECT_EQ(entry("i1").at("mix_method"), engine::Value("3"));
  EXPECT_EQ(entry("i1").at("item_buy_currency"), engine::Value("60"));
}

// One empty table is enough to skip the whole update: the stock of both lists must survive,
// whichever table has no rows.
TEST_F(MixItemDataTest, MasterTablesWithoutRowsNeverWipeTheStock) {
  mix().initialize();
  mix().addMixItem("m3");
  mix().addMixItem("i4");
  for (const char* emptied : {"mix_materials", "mix_items"}) {
    SCOPED_TRACE(emptied);
    writeTable(emptied, kMaterialKeys, {});
    restartMix();
    mix().update();
    restartMix();
    EXPECT_EQ(intOf("m3", "item_count"), 1);
    EXPECT_EQ(intOf("i4", "item_count"), 1);
    EXPECT_TRUE(logContains(std::string(emptied) + " has no rows; update skipped"));
    // Puts the tables back, so the second pass also runs with just one of them empty.
    writeMaterials();
    writeItems();
  }
}

// With no materials the store still offers ten frames, but save() refuses and returns false. The
// next start therefore finds no save and builds one from the master.
TEST_F(MixItemDataTest, AFirstStartWithoutMaterialsWritesNothingAndTheNextBuildsTheSave) {
  writeTable("mix_materials", kMaterialKeys, {});
  mix().initialize();
  EXPECT_FALSE(saveExists());
  EXPECT_EQ(mix().getDropFrameList().size(), 10u);
  EXPECT_FALSE(mix().save());
  writeTable("mix_materials", kMaterialKeys, {"m1,薬草,草の説明,m1,1,100,1,5"});
  restartMix();
  EXPECT_TRUE(saveExists());
  EXPECT_EQ(mix().getMixItemList(ztMixItemTypeMaterial).size(), 1u);
}

TEST_F(MixItemDataTest, AReincarnationKeepsStockFramesClocksAndUnlocks) {
  mix().initialize();
  mix().updateMaterialQeustFlag("1");
  mix().countDownDropTime(10);
  // Putting m1 into a frame refills its clock from 290 to 300, so the next ten seconds lead to the
  // 290 checked below, not 280.
  mix().setDropFrameItem(0, "m1");
  mix().countDownDropTime(10);
  // A stock change writes the save, so the text taken next already holds the frame and the clock
  // as well.
  mix().addMixItem("i5");
  std::string before = readFile(mix().savePath());
  mix().reInitialize();
  restartMix();
  EXPECT_EQ(readFile(mix().savePath()), before);
  EXPECT_EQ(intOf("m1", "drop_now_second"), 290);
  EXPECT_EQ(intOf("m1", "quest_flag"), 1);
  EXPECT_EQ(mix().getDropFrameItemId(0), "m1");
  EXPECT_EQ(intOf("i5", "item_count"), 1);
}

}  // namespace
