// The companion screen on the packaged content, through the real nodes: it
// opens for each attribute, switches attributes, buys and chooses companions
// (the field follows), refuses what cannot be paid, lets formations follow
// with their announcements, shows a broken row empty and scrolls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "battle/MonsterNode.h"
#include "effects/CosplayListCell.h"
#include "effects/CosplayListLayer.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "engine/core/Files.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "state/AppData.h"

namespace {

using screen_test::shows;
using screen_test::tapNode;

// The index counts rows from 0 while companion ids start at "1", so row 3 is companion "4". The
// entry comes from the store, not from what the row shows.
const engine::ValueMap& companionAt(int attribute, size_t idx) {
  return MonsterData::getInstance()
      .getMonsterList(static_cast<ZtMonsterAttributeType>(attribute))[idx]
      .asMap();
}

std::string text(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asString();
}

int number(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asInt();
}

class CosplayListTest : public MainSceneFixture {
 protected:
  void TearDown() override {
    // The listeners registered in start() hold this fixture's address. They are removed by that
    // same address before the base class takes the scene down, since an event sent later would
    // call into a fixture that is gone.
    engine::EventDispatcher::getInstance().removeListenersOf(static_cast<const void*>(this));
    MainSceneFixture::TearDown();
  }

  // The game runs; the test hears the events the screen sends beside the
  // main scene (which takes its events over when it is made).
  void start() {
    startGame();
    step(0.5);
    auto& events = engine::EventDispatcher::getInstance();
    events.listen(
        "ZT_EVENT_SHOP_MOVE_SHOW", [this](const engine::Value*) { ++shopPrompts_; }, this);
    events.listen(
        "ZT_EVENT_CHANGE_SUMMONS",
        [this](const engine::Value* payload) { summoned_.push_back(payload->asInt()); }, this);
  }

  // Goes through the scene rather than by a tap, so the caller can pick the attribute directly,
  // and the frame afterwards lets the new page appear. Null if the companion screen did not open.
  CosplayListLayer* open(int attribute) {
    scene()->selectedMenu(ZTMenuTypeCosplay, static_cast<ZtMonsterAttributeType>(attribute));
    stepFrames(1);
    return screen();
  }
  CosplayListLayer* screen() const { return find<CosplayListLayer>(CosplayListLayer::kTag); }

  // Scrolls the table so that row idx stands at the top of the view.
  CosplayListCell* showRow(std::ptrdiff_t idx) {
    engine::TableView* table = screen()->table();
    // Heights count upward, so a row's upper edge is its offset plus the row height. Moving the
    // container by the view height less that edge puts the row at the top: an edge at 400 in a
    // view 175 high gives -225. Rows near the end are clamped and stand lower. The cell is looked
    // up only after a frame has run.
    const float top = table->offsetOfCell(idx).y + CosplayListCell::kHeight;
    table->setOffset(table->clampOffset({0.0f, table->getViewSize().height - top}));
    stepFrames(1);
    return screen()->cellAt(idx);
  }

  void emptyPurse() {
    // A test then adds just what it needs. Without this, the money of a fresh game could pay for a
    // purchase that is meant to be refused.
    AppData& app = AppData::getInstance();
    app.useCoin(app.getCoin().toDouble());
    app.useCrystal(app.getCrystal().toDouble());
    app.useGem(app.getGem().toDouble());
  }

  // The tag on the field is the base plus the attribute, so there is one place per attribute, and
  // the answer is null while nobody stands there.
  MonsterNode* companionOnField(int attribute) const {
    return find<MonsterNode>(MainSceneTag::kMonsterBase + attribute);
  }

  int shopPrompts_ = 0;
  // The attribute number carried by each event, in order of arrival. The companion's id is not in
  // it: changing from one companion of attribute 1 to another records 1 twice.
  std::vector<int> summoned_;
};

// ---- opening --------------------------------------------------------------

class CosplayListOpenTest : public CosplayListTest, public ::testing::WithParamInterface<int> {};

TEST_P(CosplayListOpenTest, ShowsTheCompanionsOfTheAttributeItWasOpenedFor) {
  start();
  const int attribute = GetParam();
  CosplayListLayer* shown = open(attribute);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getTag(), 506);
  EXPECT_EQ(shown->attribute(), attribute);
  EXPECT_TRUE(shows(shown->frame(), "bord_tab2.png"));
  // The buttons work as a group: the one of the open attribute is at index 1 and the other four
  // are at 0.
  for (int a = 1; a <= 5; ++a)
    EXPECT_EQ(shown->attributeButton(a)->getSelectedIndex(), a == attribute ? 1u : 0u) << a;
  // The hero tab is marked while the companions are shown.
  auto* menu = find<GlobalMenuLayer>(MainSceneTag::kGlobalMenu);
  EXPECT_EQ(menu->selectedTab(), 2);

  const size_t count = MonsterData::getInstance()
                           .getMonsterList(static_cast<ZtMonsterAttributeType>(attribute))
                           .size();
  EXPECT_EQ(shown->table()->loadedCellCount(), static_cast<std::ptrdiff_t>(count));
  CosplayListCell* first = shown->cellAt(0);
  ASSERT_NE(first, nullptr);
  const engine::ValueMap& entry = companionAt(attribute, 0);
  EXPECT_EQ(first->name()->getText(), text(entry, "summons_name"));
  EXPECT_EQ(first->nextText()->getText(), text(entry, "next_item_txt1"));
  EXPECT_TRUE(shows(first->picture(), "summons/summons" + std::to_string(attribute) + "_1.png"));
  EXPECT_TRUE(shows(first->background(), "bord_1_off.png"));
  EXPECT_EQ(first->state(), CosplayListCell::State::NotOwned);
  EXPECT_TRUE(shows(first->button()->getNormalSprite(), "btn_1.png"));
  EXPECT_TRUE(shows(first->button()->icon(), "icon_coin_big.png"));
  EXPECT_EQ(first->button()->text(), "20.0B 個");
}

INSTANTIATE_TEST_SUITE_P(EveryAttribute, CosplayListOpenTest, ::testing::Values(1, 2, 3, 4, 5));

TEST_F(CosplayListTest, AttributeButtonsSwitchTheListAndTheBackButtonReturnsToTheHeroes) {
  start();
  CosplayListLayer* shown = open(1);
  ASSERT_NE(shown, nullptr);
  tapNode(shown->attributeButton(4));
  stepFrames(1);
  // The same screen object is asked again, since switching the attribute refills the list in place
  // rather than opening a new page.
  EXPECT_EQ(shown->attribute(), 4);
  for (int a = 1; a <= 5; ++a)
    EXPECT_EQ(shown->attributeButton(a)->getSelectedIndex(), a == 4 ? 1u : 0u) << a;
  EXPECT_EQ(shown->cellAt(0)->name()->getText(), text(companionAt(4, 0), "summons_name"));
  EXPECT_TRUE(shows(shown->cellAt(0)->picture(), "summons/summons4_1.png"));

  // The back button is known here only by its picture, so the tree is searched for an image item
  // showing it.
  engine::Node* back = screen_test::firstBelow(shown, [](engine::Node* node) {
    auto* item = dynamic_cast<engine::ImageItem*>(node);
    return item && shows(item->getNormalImage(), "icon_tab2.png");
  });
  ASSERT_NE(back, nullptr);
  tapNode(back);
  stepFrames(2);
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeChara);
  EXPECT_NE(find(501), nullptr);
}

// ---- buying and choosing ----------------------------------------------------

TEST_F(CosplayListTest, BuyingTheFirstAffordableCompanionChoosesItAndItWalksOntoTheField) {
  start();
  emptyPurse();
  AppData::getInstance().addCoin(25000000000.0);
  CosplayListLayer* shown = open(2);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(companionOnField(2), nullptr);
  CosplayListCell* first = shown->cellAt(0);
  const Bigint before = AppData::getInstance().getCoin();
  tapNode(first->button());
  // No frame runs between the tap and this check, so the drop in gold is the price alone and
  // nothing earned in the meantime.
  EXPECT_EQ(AppData::getInstance().getCoin(), before - Bigint(20000000000));
  stepFrames(1);

  const engine::ValueMap bought = MonsterData::getInstance().getMonster(2, "1");
  EXPECT_EQ(number(bought, "item_lv"), 1);
  EXPECT_EQ(number(bought, "valid_flag"), 1);
  EXPECT_EQ(number(bought, "selected_flag"), 1);
  EXPECT_EQ(summoned_, std::vector<int>{2});
  // The row follows at once: chosen, owned background, no price.
  first = shown->cellAt(0);
  EXPECT_EQ(first->state(), CosplayListCell::State::Chosen);
  EXPECT_TRUE(shows(first->background(), "bord_1.png"));
  EXPECT_TRUE(shows(first->button()->getNormalSprite(), "btn_spitem_selectnow.png"));
  EXPECT_FALSE(first->button()->label()->isVisible());
  EXPECT_FALSE(first->button()->icon()->isVisible());
  // Its effect acts: the level row's percentage for its effect type.
  const auto type = static_cast<ZtItemConfigType>(number(bought, "item_config_no"));
  const double value =
      engine::valueAt(MonsterData::getInstance().getMonsterInfo(2, "1", 1), "item_value")
          .asDouble();
  // The table holds a percentage. A value of 130 acts as 130 / 100 = 1.3; for an inverted type the
  // same value divides, 100 / 130, about 0.77.
  EXPECT_DOUBLE_EQ(MonsterData::getInstance().getEffect(type),
                   isInvertedEffectType(type) ? 100 / value : value / 100);

  // The companion comes onto the field some time after the purchase, so three seconds are run
  // before looking for it.
  step(3.0);
  MonsterNode* companion = companionOnField(2);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->getDisplayName(), text(bought, "summons_name"));
}

TEST_F(CosplayListTest, BuyingAnotherCompanionReplacesTheOneOnTheField) {
  start();
  emptyPurse();
  AppData::getInstance().addCoin(20000000000.0);
  AppData::getInstance().addCrystal(150);
  CosplayListLayer* shown = open(1);
  tapNode(shown->cellAt(0)->button());
  step(3.0);
  ASSERT_NE(companionOnField(1), nullptr);
  ASSERT_EQ(companionOnField(1)->getDisplayName(), text(companionAt(1, 0), "summons_name"));

  // Row 3 costs 100 crystals.
  CosplayListCell* fourth = showRow(3);
  ASSERT_NE(fourth, nullptr);
  const Bigint crystals = AppData::getInstance().getCrystal();
  tapNode(fourth->button());
  EXPECT_EQ(AppData::getInstance().getCrystal(), crystals - Bigint(100));
  stepFrames(1);
  // Row 3 is companion "4". One companion per attribute is chosen at a time, so choosing it must
  // clear the flag of "1" in the same attribute.
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(1, "1"), "selected_flag"), 0);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(1, "4"), "selected_flag"), 1);
  // The first row turns to "change" at its next refresh.
  step(CosplayListCell::kRefreshSeconds);
  // The table was scrolled to row 3, so the first row may have no cell. The smallest container
  // offset brings the start of the list back, and a frame then fills it.
  shown->table()->setOffset({0.0f, shown->table()->minContainerOffset().y});
  stepFrames(1);
  EXPECT_EQ(shown->cellAt(0)->state(), CosplayListCell::State::Owned);
  EXPECT_TRUE(shows(shown->cellAt(0)->button()->getNormalSprite(), "btn_spitem_change.png"));

  step(3.0);
  ASSERT_NE(companionOnField(1), nullptr);
  EXPECT_EQ(companionOnField(1)->getDisplayName(), text(companionAt(1, 3), "summons_name"));
  EXPECT_EQ(summoned_, (std::vector<int>{1, 1}));
}

TEST_F(CosplayListTest, TappingTheChosenCompanionSendsItAwayAndTappingItAgainBringsItBack) {
  start();
  AppData::getInstance().addCoin(20000000000.0);
  CosplayListLayer* shown = open(3);
  tapNode(shown->cellAt(0)->button());
  step(3.0);
  ASSERT_NE(companionOnField(3), nullptr);

  Bigint coin = AppData::getInstance().getCoin();
  tapNode(shown->cellAt(0)->button());
  // The companion is owned already, so the tap changes the choice and moves no money. The check
  // comes before the next frame.
  EXPECT_EQ(AppData::getInstance().getCoin(), coin);
  step(3.0);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(3, "1"), "selected_flag"), 0);
  EXPECT_EQ(companionOnField(3), nullptr);
  EXPECT_EQ(shown->cellAt(0)->state(), CosplayListCell::State::Owned);
  EXPECT_TRUE(shows(shown->cellAt(0)->button()->getNormalSprite(), "btn_spitem_change.png"));

  // Choosing an owned companion again costs nothing.
  coin = AppData::getInstance().getCoin();
  tapNode(shown->cellAt(0)->button());
  EXPECT_EQ(AppData::getInstance().getCoin(), coin);
  step(3.0);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(3, "1"), "selected_flag"), 1);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(3, "1"), "item_lv"), 1);
  EXPECT_NE(companionOnField(3), nullptr);
  // Buying, sending away and choosing again each send the event, so a dismissal is also heard as a
  // change of attribute 3.
  EXPECT_EQ(summoned_, (std::vector<int>{3, 3, 3}));
}

TEST_F(CosplayListTest, ACompanionThatCompletesAFormationActivatesAndAnnouncesIt) {
  start();
  // "始まりの陣" needs companion 1 of every attribute; four are chosen already.
  MonsterData& monsters = MonsterData::getInstance();
  // Sets up four of the five members through the store, without the screen. Each is levelled up,
  // and so owned, before it is chosen. Attribute 1 is left out so that the tap below completes the
  // set.
  for (int a = 2; a <= 5; ++a) {
    monsters.levelupMonster(a, "1");
    monsters.chageMonster(static_cast<ZtMonsterAttributeType>(a), "1");
  }
  AppData::getInstance().addCoin(40000000000.0);
  CosplayListLayer* shown = open(1);
  tapNode(shown->cellAt(0)->button());
  stepFrames(1);
  EXPECT_EQ(number(PartyData::getInstance().getParty("1"), "selected_flag"), 1);
  EXPECT_EQ(label(MainSceneTag::kHeaderText), "陣形効果、始まりの陣が発動");

  // Sending it away breaks the formation again.
  step(3.0);
  tapNode(shown->cellAt(0)->button());
  stepFrames(1);
  EXPECT_EQ(number(PartyData::getInstance().getParty("1"), "selected_flag"), 0);
  EXPECT_EQ(label(MainSceneTag::kHeaderText), "陣形効果、始まりの陣が消滅");
}

// ---- refusing -----------------------------------------------------------------

struct Refusal {
  const char* name;
  int row;  // of attribute 1
  // Expected requests to open the shop. The jewel price in row 6 leads there once; a lack of gold
  // or crystals asks for nothing.
  int shopPrompts;
};

class CosplayListRefusalTest : public CosplayListTest,
                               public ::testing::WithParamInterface<Refusal> {};

TEST_P(CosplayListRefusalTest, APriceThatCannotBePaidBuysNothing) {
  start();
  emptyPurse();
  open(1);
  CosplayListCell* cell = showRow(GetParam().row);
  ASSERT_NE(cell, nullptr);
  AppData& app = AppData::getInstance();
  // Read after the frame that scrolls to the row, so the comparisons below span just the tap. All
  // three are compared, as a refusal must not take from another currency either.
  const Bigint coin = app.getCoin(), crystals = app.getCrystal(), gems = app.getGem();
  tapNode(cell->button());
  EXPECT_EQ(app.getCoin(), coin);
  EXPECT_EQ(app.getCrystal(), crystals);
  EXPECT_EQ(app.getGem(), gems);
  EXPECT_EQ(shopPrompts_, GetParam().shopPrompts);
  // A second of running gives a late purchase or summon time to show before the store, the event
  // list and the field are checked.
  step(1.0);

  const engine::ValueMap after = companionAt(1, GetParam().row);
  EXPECT_EQ(number(after, "valid_flag"), 0);
  EXPECT_EQ(number(after, "selected_flag"), 0);
  EXPECT_TRUE(summoned_.empty());
  EXPECT_EQ(screen()->cellAt(GetParam().row)->state(), CosplayListCell::State::NotOwned);
  EXPECT_EQ(companionOnField(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ByCurrency, CosplayListRefusalTest,
                         ::testing::Values(Refusal{"Gold", 0, 0}, Refusal{"Crystals", 3, 0},
                                           Refusal{"Jewels", 6, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- content ------------------------------------------------------------------

class CosplayListContentTest : public CosplayListTest {
 protected:
  void SetUp() override {
    CosplayListTest::SetUp();
    // The fixture's own content folder is listed before the packaged and generated ones, so a file
    // a test writes replaces the packaged table of the same path while everything else is still
    // found.
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  }
};

TEST_F(CosplayListContentTest, ARowWithAPriceThatIsNoNumberIsShownEmptyAndTheOthersWork) {
  // The table belongs to attribute 2, companion 2, which is row 1. Its price column holds "lots"
  // instead of a number. It has to be written before start(), so that the game reads it.
  writeContent("csv/summons/summons2_2.csv",
               "# broken\n"
               "item_lv,item_get_currency_id,item_get_currency,item_value,item_turn,"
               "item_probability,item_stage_start,item_stage_end,item_txt1,item_txt2\n"
               "1,1,lots,130,0,0,0,0,攻撃力 ×1.30,効果は永続\n");
  start();
  AppData::getInstance().addCoin(1.0e17);
  CosplayListLayer* shown = open(2);
  ASSERT_NE(shown, nullptr);
  CosplayListCell* broken = shown->cellAt(1);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->state(), CosplayListCell::State::Empty);
  EXPECT_FALSE(broken->button()->isVisible());
  EXPECT_EQ(broken->name()->getText(), "");
  EXPECT_TRUE(shows(broken->background(), "bord_1_off.png"));
  EXPECT_EQ(countLogged("row 1 of attribute 2"), 1u);

  // Filling the row again logs nothing new; the neighbours buy as usual.
  shown->table()->reload();
  stepFrames(1);
  EXPECT_EQ(countLogged("row 1 of attribute 2"), 1u);
  tapNode(shown->cellAt(2)->button());
  stepFrames(1);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(2, "3"), "selected_flag"), 1);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(2, "2"), "valid_flag"), 0);
}

// ---- scrolling ----------------------------------------------------------------

enum class Scroll { Drag, Wheel };

class CosplayListScrollTest : public CosplayListTest,
                              public ::testing::WithParamInterface<Scroll> {};

TEST_P(CosplayListScrollTest, ReachesTheLastRow) {
  start();
  CosplayListLayer* shown = open(5);
  engine::TableView* table = shown->table();
  const std::ptrdiff_t last = table->loadedCellCount() - 1;
  // These two assertions give the test its meaning: a list that fits the view would pass without
  // any scrolling.
  ASSERT_GT(last, 2);
  ASSERT_EQ(shown->cellAt(last), nullptr);
  const engine::Rect view = table->getViewRectInWorld();
  // On the row's name, away from its button.
  const engine::Point start(view.minX() + 120.0f, view.minY() + 40.0f);
  auto& touches = engine::TouchDispatcher::getInstance();
  if (GetParam() == Scroll::Drag) {
    touches.press(0, start);
    // Thirty moves of 20 points lift the finger by 600 points, with a frame after each so the list
    // follows; the release is at the same height as the last move.
    for (int i = 1; i <= 30; ++i) {
      touches.drag(0, {start.x, start.y + 20.0f * i});
      stepFrames(1);
    }
    touches.release(0, {start.x, start.y + 600.0f});
  } else {
    for (int i = 0; i < 20; ++i)
      touches.wheel(start, -1.0f);
  }
  stepFrames(1);
  CosplayListCell* cell = shown->cellAt(last);
  ASSERT_NE(cell, nullptr);
  // A cell can exist for a row that is partly hidden, so its lower edge is checked too: it must be
  // no lower than the view's, with half a point of slack for rounding.
  const engine::Point foot = cell->toWorld({0.0f, 0.0f});
  EXPECT_GE(foot.y, view.minY() - 0.5f);
  EXPECT_EQ(cell->name()->getText(),
            text(companionAt(5, static_cast<size_t>(last)), "summons_name"));
  // Nothing was bought on the way.
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(5, "1"), "valid_flag"), 0);
}

INSTANTIATE_TEST_SUITE_P(ByDragAndWheel, CosplayListScrollTest,
                         ::testing::Values(Scroll::Drag, Scroll::Wheel), [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and a
                           // scoped enum has no text of its own, so the name is chosen here.
                           return std::string(info.param == Scroll::Drag ? "Drag" : "Wheel");
                         });

// ---- lifetime -----------------------------------------------------------------

TEST_F(CosplayListTest, ClosingTheScreenLeavesNothingRunning) {
  start();
  CosplayListLayer* shown = open(1);
  ASSERT_NE(shown, nullptr);
  // A handle can be asked whether its node still exists, which a plain pointer cannot; it turns
  // false once the closed screen has released its rows.
  engine::Node::Handle row = shown->cellAt(0)->handle();
  scene()->selectedMenu(ZTMenuTypeNone, ZtMonsterAttributeType1);
  step(1.0);
  EXPECT_EQ(screen(), nullptr);
  EXPECT_FALSE(row);
  // A purchase through the store afterwards reaches no dead row.
  AppData::getInstance().addCoin(20000000000.0);
  MonsterData::getInstance().levelupMonster(1, "1");
  step(1.0);
  EXPECT_EQ(number(MonsterData::getInstance().getMonster(1, "1"), "valid_flag"), 1);
}

}  // namespace
