// The mission list (page 12) on the packaged content, through the real nodes
// in a running main scene: rows following the mission store, collecting a
// due reward once in the mission's own currency with the tab bar's badge
// following, the last level, and a row that cannot be shown. Opening and
// scrolling are tested with the item list (item_list_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/Common.h"
#include "game/screens/PanelListFixture.h"
#include "missions/MissionData.h"
#include "missions/MissionListCell.h"
#include "missions/MissionListLayer.h"
#include "state/AppData.h"

namespace {

using screen_test::shows;

// The mission store can be fed before or after open(). The row helpers read list_ and therefore
// work only once open() has succeeded.
class MissionListTest : public PanelListTest {
 protected:
  void open() {
    openByTab(8);
    list_ = find<MissionListLayer>(MissionListLayer::kTag);
    // A failure here returns from open() alone, leaving list_ null for the rest of the test.
    ASSERT_NE(list_, nullptr);
  }

  // Null when the row has no cell at the moment, so callers check it before use.
  MissionListCell* row(std::ptrdiff_t idx) const {
    return dynamic_cast<MissionListCell*>(list_->table()->cellAt(idx));
  }
  CurrencyButton* reachButton(std::ptrdiff_t idx) {
    // Scrolls with the wheel until the button of the row can be touched, and gives null if that
    // fails. The callback is how the shared helper finds the button inside this list's kind of
    // cell.
    return static_cast<CurrencyButton*>(wheelUntilReachable(
        list_->table(), idx,
        [](engine::TableCell* cell) { return static_cast<MissionListCell*>(cell)->button(); }));
  }
  // Finds the button again for each tap, so it can be called repeatedly although the list may
  // scroll in between.
  void tapCollect(std::ptrdiff_t idx) {
    CurrencyButton* button = reachButton(idx);
    ASSERT_NE(button, nullptr) << "row " << idx;
    screen_test::tapNode(button);
  }

  static double missionNumber(const std::string& id, const char* key) {
    // Reads the store and not the screen, so a test can tell a wrong row from a wrong mission.
    return engine::valueAt(MissionData::getInstance().getMission(id), key).asDouble();
  }
  static std::string missionText(const std::string& id, const char* key) {
    return engine::valueAt(MissionData::getInstance().getMission(id), key).asString();
  }
  static std::vector<std::string> balances() {
    const AppData& app = AppData::getInstance();
    // In the order of the currency ids, so the balance of id n is at index n - 1.
    return {app.getCoin().toString(), app.getCrystal().toString(), app.getGem().toString()};
  }

  MissionListLayer* list_ = nullptr;
};

struct IdleRow {
  std::ptrdiff_t row;
  const char* name;
  const char* text;
  // Only a part of the progress text: for the first row the count in front of the slash is left
  // out.
  const char* progress;
  const char* icon;
};

TEST_F(MissionListTest, RowsShowTheMissionsBeforeAnythingIsDue) {
  open();
  const IdleRow rows[] = {
      {0, "ステージ制覇", "ステージをクリアしよう", " / 10 ステージ", "icon_crystal_off_big.png"},
      {1, "仲間集め", "お供キャラを仲間にしよう", "0 / 1 体", "icon_dia_off_big.png"},
      {2, "24時間営業", "クエストを24時間営業にしよう", "0 / 1 店", "icon_dia_off_big.png"},
  };
  for (const IdleRow& c : rows) {
    SCOPED_TRACE(c.name);
    MissionListCell* cell = row(c.row);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(shows(cell->background(), "bord_1.png"));
    EXPECT_EQ(cell->nameLabel()->getText(), c.name);
    EXPECT_EQ(cell->textLabel()->getText(), c.text);
    // The battle may clear a stage meanwhile: the first row's count is the store's.
    EXPECT_NE(cell->progressLabel()->getText().find(c.progress), std::string::npos)
        << cell->progressLabel()->getText();
    EXPECT_EQ(cell->button()->text(), "--");
    EXPECT_TRUE(shows(cell->button()->icon(), c.icon));
    EXPECT_FALSE(cell->button()->isEnabled());
  }
  // With nothing due the badge is an empty text, not "0".
  EXPECT_EQ(missionBadge(), "");
  // front() is evaluated only when the check fails, and then there is at least one complaint.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

struct CollectCase {
  const char* name;
  std::ptrdiff_t row;
  const char* id;
  ZtMissionUnit unit;
  // How many events make the first level due, such as 10 cleared stages or a single companion.
  int events;
  bool named;    // each event a different name, as companions are counted
  int currency;  // the reward's currency: 1 gold, 2 crystals, 3 jewels
  // Kept as text because it serves twice: in the button's label and, as a Bigint, as the expected
  // gain.
  const char* amount;
  const char* icon;
  const char* nextIcon;  // the grey icon of the next level's reward
};

class MissionCollectTest : public MissionListTest,
                           public ::testing::WithParamInterface<CollectCase> {};

TEST_P(MissionCollectTest, CollectsADueRewardOnceInItsOwnCurrency) {
  const CollectCase& c = GetParam();
  MissionData& missions = MissionData::getInstance();
  // The events go straight to the store before the list is opened, so the row has to pick up a
  // reward that was already due.
  for (int i = 0; i < c.events; ++i) {
    std::optional<std::string> name;
    // Gives "1_1", "1_2" and so on. Other missions pass no name at all.
    if (c.named) name = "1_" + std::to_string(i + 1);
    missions.countUpMissionType(c.unit, name);
  }
  open();
  EXPECT_EQ(missionBadge(), "1") << "the tab refreshed the badge";
  CurrencyButton* button = reachButton(c.row);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), std::string(c.amount) + "個 Get!");
  EXPECT_TRUE(shows(button->icon(), c.icon));
  const std::vector<std::string> before = balances();

  tapCollect(c.row);

  const std::vector<std::string> after = balances();
  // The three balances are checked together, so a reward paid in the wrong currency fails twice.
  // With 5 crystals, index 1 must grow by 5 and indexes 0 and 2 by nothing.
  for (int currency = 1; currency <= 3; ++currency) {
    const size_t i = static_cast<size_t>(currency - 1);
    const Bigint gained = currency == c.currency ? Bigint(c.amount) : Bigint(0);
    EXPECT_EQ(after[i], (Bigint(before[i]) + gained).toString()) << "currency " << currency;
  }
  EXPECT_EQ(missionNumber(c.id, "mission_level"), 2);
  // The flag has to fall with the collection, or the same reward would still be due.
  EXPECT_EQ(missionNumber(c.id, "mission_receive_flag"), 0);
  EXPECT_EQ(missionBadge(), "") << "the badge follows the collection at once";
  MissionListCell* cell = row(c.row);
  ASSERT_NE(cell, nullptr);
  // The target and the unit are read from the store after the collection, so they are those of
  // level 2, while the count is carried on from level 1.
  EXPECT_EQ(cell->progressLabel()->getText(),
            std::to_string(static_cast<int>(missionNumber(c.id, "mission_count"))) + " / " +
                missionText(c.id, "mission_clear") + " " + missionText(c.id, "mission_unit"));
  EXPECT_EQ(cell->button()->text(), "--");
  EXPECT_TRUE(shows(cell->button()->icon(), c.nextIcon));
  EXPECT_FALSE(cell->button()->isEnabled());

  // The button is off now. A second tap and a wait beyond one refresh must leave the balances as
  // they are.
  screen_test::tapNode(cell->button());
  step(1.1);
  EXPECT_EQ(balances(), after) << "credited once";
  EXPECT_EQ(missionNumber(c.id, "mission_level"), 2);
}

// The mission table names the reward's currency in `present` with the
// currency ids: 2 pays crystals, 3 jewels.
const CollectCase kCollects[] = {
    {"StagesPayCrystals", 0, "1", ZtMissionUnitStageClear, 10, false, 2, "5",
     "icon_crystal_big.png", "icon_dia_off_big.png"},
    {"CompanionsPayJewels", 1, "2", ZtMissionUnitCompanion, 1, true, 3, "10", "icon_dia_big.png",
     "icon_crystal_off_big.png"},
    {"ItemLevelsPayCrystals", 3, "4", ZtMissionUnitItemLevelup, 1, false, 2, "3",
     "icon_crystal_big.png", "icon_dia_off_big.png"},
    {"ReincarnationsPayJewels", 4, "5", ZtMissionUnitReincarnation, 1, false, 3, "50",
     "icon_dia_big.png", "icon_crystal_off_big.png"},
};

INSTANTIATE_TEST_SUITE_P(Missions, MissionCollectTest, ::testing::ValuesIn(kCollects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionListTest, CollectingEveryLevelLeavesTheMissionAllDone) {
  MissionData& missions = MissionData::getInstance();
  // What the levels of the 24-hour business mission want and pay, in order.
  int lastTarget = 0;
  Bigint crystals, jewels;
  int levels = 0;
  // Asks for levels 1, 2, 3 and so on until the store answers with an empty map, which marks the
  // end of the table.
  for (engine::ValueMap info; !(info = missions.getMissionInfo("3", levels + 1)).empty();) {
    ++levels;
    // Overwritten at each level, so after the loop it holds the target of the last one.
    lastTarget = engine::valueAt(info, "mission_clear").asInt();
    const Bigint amount(engine::valueAt(info, "no").asString());
    (engine::valueAt(info, "present").asInt() == 2 ? crystals : jewels) += amount;
  }
  // The levels between first and last have to exist for the step from one due reward to the next
  // to be tested.
  ASSERT_GT(levels, 2);
  // Each event gets a name of its own, "1", "2" and so on up to the last target.
  for (int i = 0; i < lastTarget; ++i)
    missions.countUpMissionType(ZtMissionUnitAutoQuest, std::to_string(i + 1));
  open();
  const std::vector<std::string> before = balances();
  // The count reaches every target: each level is due as soon as the one
  // before is collected, and the badge empties with the last.
  for (int level = 1; level <= levels; ++level) {
    tapCollect(2);
    // With three levels the badge reads "1", "1" and then nothing.
    ASSERT_EQ(missionBadge(), level < levels ? "1" : "") << "level " << level;
  }
  const std::vector<std::string> after = balances();
  EXPECT_EQ(after[1], (Bigint(before[1]) + crystals).toString()) << "crystals";
  EXPECT_EQ(after[2], (Bigint(before[2]) + jewels).toString()) << "jewels";
  EXPECT_EQ(missionText("3", "mission_lv_max_flag"), "1");
  MissionListCell* cell = row(2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->progressLabel()->getText(), "--");
  EXPECT_EQ(cell->button()->text(), "--");
  // A finished mission keeps the currency of its last reward, shown as the grey icon.
  const int lastPresent = static_cast<int>(missionNumber("3", "present"));
  EXPECT_TRUE(shows(cell->button()->icon(), CurrencyButton::iconImage(lastPresent, false)));
  EXPECT_FALSE(cell->button()->isEnabled());

  // One more event after the last level must not make anything due again.
  missions.countUpMissionType(ZtMissionUnitAutoQuest, "another");
  step(1.1);
  EXPECT_FALSE(cell->button()->isEnabled()) << "all done is final";
  screen_test::tapNode(cell->button());
  // Only the two currencies that this mission pays are compared.
  EXPECT_EQ(balances()[1], after[1]);
  EXPECT_EQ(balances()[2], after[2]);
}

// Works on hand-made missions without opening the list, since the text depends on the two fields
// "present" and "no" alone.
TEST_F(MissionListTest, RewardTextsFollowTheRewardsCurrency) {
  Common& common = Common::getInstance();
  struct TextCase {
    const char* present;
    const char* amount;
    std::string text;
  };
  const TextCase cases[] = {
      {"1", "1500", common.convZtUnit("1500") + " Get!"},  // gold in the short form
      {"1", "999", "999 Get!"},
      {"2", "1500", "1,500個 Get!"},  // crystals and jewels in digit groups
      {"3", "20", "20個 Get!"},
      {"7", "5", "--"},  // no currency: nothing to announce
  };
  // Makes sure that the short form really differs at 1500; otherwise the first case could not tell
  // it from plain digits.
  EXPECT_NE(common.convZtUnit("1500"), "1500");
  for (const TextCase& c : cases) {
    engine::ValueMap mission{{"present", engine::Value(c.present)},
                             {"no", engine::Value(c.amount)}};
    EXPECT_EQ(MissionListCell::rewardText(mission), c.text) << c.present << " " << c.amount;
  }
}

TEST_F(MissionListTest, ARowThatCannotBeShownIsEmptyAndLoggedOnce) {
  engine::ValueVector& list = MissionData::getInstance().getMissionList();
  // Spoils the target of the third mission in the store's own list, before the row is built from
  // it.
  list[2].asMap().insert_or_assign("mission_clear", engine::Value("many"));
  // Makes the reincarnation mission in row 4 due, so that a working row can be collected from at
  // the end.
  MissionData::getInstance().countUpMissionType(ZtMissionUnitReincarnation);
  open();
  MissionListCell* bad = row(2);
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->nameLabel()->isVisible());
  EXPECT_FALSE(bad->button()->isVisible());
  // Scrolling away and back and then waiting gives the bad row several chances to be reported
  // again.
  wheel(list_->table(), -100.0f);
  wheel(list_->table(), 100.0f);
  step(1.1);
  EXPECT_EQ(countLogged("mission list: row 2"), 1u);
  // The single line for the row must also be the only complaint, so the other rows are built
  // without one.
  EXPECT_EQ(complaints().size(), 1u);

  const Bigint gems = AppData::getInstance().getGem();
  tapCollect(4);
  // The first level of this mission pays 50 jewels, the same amount as in the collecting test.
  EXPECT_EQ(AppData::getInstance().getGem(), gems + Bigint(50)) << "the other rows work";
}

}  // namespace
