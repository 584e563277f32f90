// The formation list and its confirmation popup on the packaged content,
// through the real nodes: opened by its tab, grey companions lead to the
// companion screen, a complete formation is confirmed (stores, effect and
// field follow) or left alone, the popup holds the touches, and the list
// scrolls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/MainSceneTags.h"
#include "battle/MonsterNode.h"
#include "effects/CosplayListLayer.h"
#include "effects/EffectData.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "effects/PartyDetailLayer.h"
#include "effects/PartyDetailRow.h"
#include "effects/PartyListCell.h"
#include "effects/PartyListLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "frame/GameLabel.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"

namespace {

using screen_test::shows;
using screen_test::tapNode;

// openByTab taps this fixed point instead of looking up a node, so the tap reaches whatever the
// main scene has there. If the tab moves, the tests that open the list through it break with it.
constexpr engine::Point kPartyTab{280.0f, 75.0f};

int number(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asInt();
}

// The column name is built from the attribute, 1 to 5: wantedId("1", 2) reads "summons2_id" of
// formation "1".
std::string wantedId(const std::string& partyId, int attribute) {
  return engine::valueAt(PartyData::getInstance().getParty(partyId),
                         "summons" + std::to_string(attribute) + "_id")
      .asString();
}

// Shared steps of the formation tests: start the game, open the list by its tab, prepare the
// stores and bring a row into view. Screens and rows are looked up again when needed, since a tap
// or a reload can replace them.
class PartyListTest : public MainSceneFixture {
 protected:
  // The listener made in start() captures this object, so it has to go before the fixture does.
  // The key is the same PartyListTest address that listen was given, also when the running test is
  // one of the parameterised subclasses.
  void TearDown() override {
    engine::EventDispatcher::getInstance().removeListenersOf(static_cast<const void*>(this));
    MainSceneFixture::TearDown();
  }

  // The game runs; the test hears the companion changes beside the main
  // scene (which takes its events over when it is made).
  void start() {
    startGame();
    step(0.5);
    // The payload is the attribute whose companion changed. Arrival order is kept, so a test can
    // check the sequence as well as the set.
    engine::EventDispatcher::getInstance().listen(
        "ZT_EVENT_CHANGE_SUMMONS",
        [this](const engine::Value* payload) { summoned_.push_back(payload->asInt()); }, this);
  }

  // Returns null when the tab did not bring up the screen, so tests assert on the result before
  // they use it.
  PartyListLayer* openByTab() {
    tap(kPartyTab);
    stepFrames(1);
    return screen();
  }
  PartyListLayer* screen() const { return find<PartyListLayer>(PartyListLayer::kTag); }

  // Owns (and, when `chosen`, chooses) the companions a formation needs.
  static void own(const std::string& partyId, bool chosen) {
    // With `chosen` false the companions are owned but not in use, which is the state in which a
    // formation's apply button can be pressed. With true they are also the selected ones, but the
    // formation itself becomes active only through checkAndUpdateParty.
    MonsterData& monsters = MonsterData::getInstance();
    for (int a = 1; a <= 5; ++a) {
      const std::string id = wantedId(partyId, a);
      // One level up from nothing is what makes a companion count as owned.
      monsters.levelupMonster(a, id);
      if (chosen) monsters.chageMonster(static_cast<ZtMonsterAttributeType>(a), id);
    }
  }

  // Scrolls the table so that row idx stands at the top of the view.
  PartyListCell* showRow(std::ptrdiff_t idx) {
    engine::TableView* table = screen()->table();
    // The offset of a cell is its lower edge, so the row height is added to get the upper one. A
    // top edge at 900 in a view 300 high gives an offset of 300 - 900 = -600, before clamping.
    const float top = table->offsetOfCell(idx).y + PartyListCell::kHeight;
    // Clamping keeps the table within its ends, so a row near the end of the list may come to rest
    // below the top of the view.
    table->setOffset(table->clampOffset({0.0f, table->getViewSize().height - top}));
    stepFrames(1);
    // The cell is fetched after the scroll because the table holds cells just for the rows near
    // the view.
    return screen()->cellAt(idx);
  }

  // Attributes from the change events, in the order they came. Empty means that no companion was
  // changed through the screen.
  std::vector<int> summoned_;
};

TEST_F(PartyListTest, OpensByItsTabWithEveryFormationAndItsCompanions) {
  start();
  PartyListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeParty);
  EXPECT_TRUE(shows(shown->frame(), "bord_party.png"));
  EXPECT_NE(
      screen_test::firstBelow(shown, [](engine::Node* n) { return shows(n, "icon_party.png"); }),
      nullptr);
  // Compares the whole text of the labels anywhere below the screen. The cast skips nodes that are
  // not labels.
  const auto hasText = [shown](const std::string& wanted) {
    return screen_test::firstBelow(shown, [&](engine::Node* n) {
             auto* label = dynamic_cast<engine::Label*>(n);
             return label && label->getText() == wanted;
           }) != nullptr;
  };
  EXPECT_TRUE(hasText(PartyListLayer::kHeaderText));
  EXPECT_TRUE(hasText(PartyListLayer::kExplanation));
  EXPECT_TRUE(hasText(PartyListLayer::kNote));

  const engine::ValueVector& list = PartyData::getInstance().getPartyList();
  // loadedCellCount counts the rows of the data, not the cells built for the view, so it can be
  // compared with the full list.
  EXPECT_EQ(shown->table()->loadedCellCount(), static_cast<std::ptrdiff_t>(list.size()));
  PartyListCell* first = shown->cellAt(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name()->getText(), engine::valueAt(list[0].asMap(), "item_name").asString());
  EXPECT_EQ(first->info()->getText(), engine::valueAt(list[0].asMap(), "item_info").asString());
  for (int a = 1; a <= 5; ++a) {
    // Attribute 3 with companion id "1", for instance, gives "summons/summons3_1.png".
    const std::string picture =
        "summons/summons" + std::to_string(a) + "_" + wantedId(first->partyId(), a) + ".png";
    EXPECT_TRUE(shows(first->companionButton(a)->getNormalImage(), picture)) << picture;
    EXPECT_EQ(first->companionButton(a)->getNormalImage()->getColor(),
              PartyListCell::kNotOwnedTint);
  }
  // Nothing owned: the apply button is there but disabled, its label grey.
  EXPECT_TRUE(first->applyButton()->isVisible());
  EXPECT_FALSE(first->applyButton()->isEnabled());
  EXPECT_EQ(first->applyLabel()->getText(), "変更確認");
  EXPECT_EQ(game_label::textColor(*first->applyLabel()), PartyListCell::kDisabledText);
}

// Runs the same check once per attribute, so a button wired to the wrong attribute shows up under
// its own number.
class PartyListCompanionTest : public PartyListTest, public ::testing::WithParamInterface<int> {};

TEST_P(PartyListCompanionTest, AGreyCompanionOpensTheCompanionScreenOfItsAttribute) {
  start();
  const int attribute = GetParam();
  PartyListLayer* shown = openByTab();
  ASSERT_NE(shown, nullptr);
  tapNode(shown->cellAt(0)->companionButton(attribute));
  stepFrames(2);
  // The list is gone by now, so `shown` must not be used any more; the lookup by tag is what
  // proves it closed.
  EXPECT_EQ(screen(), nullptr);
  auto* companions = find<CosplayListLayer>(CosplayListLayer::kTag);
  ASSERT_NE(companions, nullptr);
  EXPECT_EQ(companions->attribute(), attribute);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeCosplay);
}

INSTANTIATE_TEST_SUITE_P(EveryAttribute, PartyListCompanionTest, ::testing::Values(1, 2, 3, 4, 5));

TEST_F(PartyListTest, AnOwnedCompanionIsWhiteAndTappingItDoesNothing) {
  start();
  // Owns one of the five companions of formation "1". The other four stay grey, which is why the
  // apply button is still disabled below.
  MonsterData::getInstance().levelupMonster(2, wantedId("1", 2));
  PartyListLayer* shown = openByTab();
  PartyListCell* first = shown->cellAt(0);
  EXPECT_TRUE(first->companionOwned(2));
  EXPECT_EQ(first->companionButton(2)->getNormalImage()->getColor(), engine::kWhite);
  EXPECT_FALSE(first->applyButton()->isEnabled());
  tapNode(first->companionButton(2));
  stepFrames(2);
  // The same pointer means the screen was neither closed nor replaced by the tap.
  EXPECT_EQ(screen(), shown);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeParty);
}

TEST_F(PartyListTest, ConfirmingAFormationChoosesItsCompanionsAndTheEffectFollows) {
  start();
  // Row 1 ("財宝の陣") with its five companions owned, none chosen except
  // attribute 1's, which is one of another formation.
  own("2", false);
  // Formation "2" wants companion "2" of attribute 1, so choosing "1" here gives the popup a real
  // before and after for that attribute and nothing to show before for the others.
  MonsterData::getInstance().levelupMonster(1, "1");
  MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "1");
  step(1.0);
  // Read after a second of play, so that the choice above has been taken into account, and before
  // the confirmation. It is the base of the ratio checked further down.
  const double goldBefore = EffectData::getInstance().getEffect(ZtIcCharaGetCurrencyId1);
  PartyListLayer* shown = openByTab();
  PartyListCell* row = shown->cellAt(1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->partyId(), "2");
  EXPECT_TRUE(row->applyButton()->isEnabled());
  EXPECT_EQ(game_label::textColor(*row->applyLabel()), game_label::kHighlight);

  tapNode(row->applyButton());
  stepFrames(1);
  // The popup belongs to the list screen and exists from the tap on the apply button until one of
  // its own buttons closes it.
  PartyDetailLayer* popup = shown->detail();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), PartyListLayer::kDetailZ);
  // Before and after: attribute 1 shows its chosen companion, the others the
  // attribute's own picture; the right side the formation's companions.
  auto* first = dynamic_cast<PartyDetailRow*>(popup->table()->cellAt(0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(shows(first->now().picture, "summons/summons1_1.png"));
  EXPECT_EQ(
      first->now().name->getText(),
      engine::valueAt(MonsterData::getInstance().getMonster(1, "1"), "summons_name").asString());
  EXPECT_TRUE(shows(first->wanted().picture, "summons/summons1_2.png"));
  auto* second = dynamic_cast<PartyDetailRow*>(popup->table()->cellAt(1));
  ASSERT_NE(second, nullptr);
  // Nothing was chosen for attribute 2, so its left side falls back to the category picture and an
  // empty name.
  EXPECT_TRUE(shows(second->now().picture, "btn_spitem_cate2.png"));
  EXPECT_EQ(second->now().name->getText(), "");
  EXPECT_EQ(
      second->wanted().name->getText(),
      engine::valueAt(MonsterData::getInstance().getMonster(2, "2"), "summons_name").asString());

  tapNode(popup->decideButton());
  stepFrames(1);
  // Confirming closes the popup, so `popup` and the two rows taken from it are not read after this
  // point.
  EXPECT_EQ(shown->detail(), nullptr);
  EXPECT_EQ(engine::valueAt(PartyData::getInstance().getSelectedParty(), "party_id").asString(),
            "2");
  for (int a = 1; a <= 5; ++a) {
    const engine::ValueMap companion =
        MonsterData::getInstance().getSelectedMonster(static_cast<ZtMonsterAttributeType>(a));
    EXPECT_EQ(engine::valueAt(companion, "summons_id").asString(), "2") << a;
  }
  // One event per attribute, in order, attribute 1 included because it goes from "1" to "2". The
  // direct chageMonster call of the set-up adds no entry, so the events come from the confirmation
  // and not from the store.
  EXPECT_EQ(summoned_, (std::vector<int>{1, 2, 3, 4, 5}));
  // The list was reloaded: the chosen formation reads "設定中" without a button.
  row = shown->cellAt(1);
  EXPECT_FALSE(row->applyButton()->isVisible());
  EXPECT_FALSE(row->applyButton()->isEnabled());
  EXPECT_EQ(row->applyLabel()->getText(), "設定中");
  EXPECT_EQ(game_label::textColor(*row->applyLabel()), game_label::kHighlight);

  // The formation and its companions act from the next recomputation: gold
  // per enemy grows by the formation's percentage and the companions'.
  step(1.0);
  const double party = PartyData::getInstance().getEffect(ZtIcCharaGetCurrencyId1);
  const double companions = MonsterData::getInstance().getEffect(ZtIcCharaGetCurrencyId1);
  // Effects are factors: 1.5 means half as much gold again.
  EXPECT_DOUBLE_EQ(party, 1.5);
  // Formation and companions multiply with each other. The small tolerance covers the rounding of
  // the division and the product.
  EXPECT_NEAR(EffectData::getInstance().getEffect(ZtIcCharaGetCurrencyId1) / goldBefore,
              party * companions, 1e-9);
  // The companions on the field are replaced later than the stores, so the scene gets more time
  // before its nodes are compared.
  step(3.0);
  for (int a = 1; a <= 5; ++a) {
    auto* companion = find<MonsterNode>(MainSceneTag::kMonsterBase + a);
    ASSERT_NE(companion, nullptr) << a;
    EXPECT_EQ(
        companion->getDisplayName(),
        engine::valueAt(MonsterData::getInstance().getMonster(a, "2"), "summons_name").asString());
  }
}

TEST_F(PartyListTest, ConfirmingAnotherFormationTakesTheChoiceFromTheActiveOne) {
  start();
  own("1", true);
  // Lets the store notice that the five chosen companions complete formation "1" and make it the
  // active one, which the label of the first row then shows.
  PartyData::getInstance().checkAndUpdateParty();
  // Owned but not chosen: this enables the button of formation "3" while "1" stays active.
  own("3", false);
  PartyListLayer* shown = openByTab();
  EXPECT_EQ(shown->cellAt(0)->applyLabel()->getText(), "設定中");
  PartyListCell* third = showRow(2);
  ASSERT_NE(third, nullptr);
  tapNode(third->applyButton());
  stepFrames(1);
  ASSERT_NE(shown->detail(), nullptr);
  tapNode(shown->detail()->decideButton());
  stepFrames(1);
  // The flag has to move, not just be set: the old formation loses it and the new one gains it, so
  // one choice remains between the two.
  EXPECT_EQ(number(PartyData::getInstance().getParty("1"), "selected_flag"), 0);
  EXPECT_EQ(number(PartyData::getInstance().getParty("3"), "selected_flag"), 1);
  EXPECT_EQ(number(PartyData::getInstance().getParty("3"), "valid_flag"), 1);
  // The first row has to be back in view before its cell can be read.
  showRow(0);
  EXPECT_EQ(shown->cellAt(0)->applyLabel()->getText(), "変更確認");
  // The companions of formation "1" are still owned, so it can be confirmed again.
  EXPECT_TRUE(shown->cellAt(0)->applyButton()->isEnabled());
}

TEST_F(PartyListTest, BackClosesThePopupAndChangesNothing) {
  start();
  own("2", false);
  PartyListLayer* shown = openByTab();
  tapNode(shown->cellAt(1)->applyButton());
  stepFrames(1);
  ASSERT_NE(shown->detail(), nullptr);
  tapNode(shown->detail()->backButton());
  stepFrames(1);
  EXPECT_EQ(shown->detail(), nullptr);
  // The stores answer with an empty map while nothing is chosen, so empty here means the popup
  // wrote nothing.
  EXPECT_TRUE(PartyData::getInstance().getSelectedParty().empty());
  EXPECT_TRUE(MonsterData::getInstance().getSelectedMonster(ZtMonsterAttributeType1).empty());
  EXPECT_TRUE(summoned_.empty());
}

TEST_F(PartyListTest, ThePopupHoldsTheTouchesMeantForTheListBehindIt) {
  start();
  own("1", false);
  PartyListLayer* shown = openByTab();
  // The second row's grey companion lies under the popup's footer, clear of
  // its buttons and its table.
  engine::Node* grey = shown->cellAt(1)->companionButton(3);
  // The row behind must have a companion that would react. If formation "1" shared this one it
  // would be owned, its tap would do nothing anyway, and the test would prove nothing about the
  // popup.
  ASSERT_FALSE(shown->cellAt(1)->companionOwned(3));
  tapNode(shown->cellAt(0)->applyButton());
  stepFrames(1);
  PartyDetailLayer* popup = shown->detail();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->partyId(), "1");
  // Under the popup: a grey companion of the list, and a wheel turn.
  tapNode(grey);
  const engine::Point offset = shown->table()->offset();
  // The turn is negative because the list stands at its top: a positive one could not move it even
  // without the popup.
  engine::TouchDispatcher::getInstance().wheel({160.0f, 110.0f}, -3.0f);
  // Two frames is what the companion test above gives a page change, so a tap that leaked through
  // would have shown by now.
  stepFrames(2);
  EXPECT_EQ(shown->detail(), popup);
  EXPECT_EQ(screen(), shown);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeParty);
  EXPECT_EQ(shown->table()->offset(), offset);
  EXPECT_TRUE(PartyData::getInstance().getSelectedParty().empty());
}

enum class Scroll { Drag, Wheel };

class PartyListScrollTest : public PartyListTest, public ::testing::WithParamInterface<Scroll> {};

TEST_P(PartyListScrollTest, ReachesTheLastFormation) {
  start();
  PartyListLayer* shown = openByTab();
  engine::TableView* table = shown->table();
  const std::ptrdiff_t last = table->loadedCellCount() - 1;
  ASSERT_GT(last, 2);
  // The last row must start out of view, otherwise finding it at the end would not show that
  // anything scrolled.
  ASSERT_EQ(shown->cellAt(last), nullptr);
  const engine::Rect view = table->getViewRectInWorld();
  // Between a row's companions and its button.
  const engine::Point start(view.minX() + 180.0f, view.maxY() - 60.0f);
  auto& touches = engine::TouchDispatcher::getInstance();
  if (GetParam() == Scroll::Drag) {
    // Two strokes: the list is longer than the screen is high.
    for (int stroke = 0; stroke < 2; ++stroke) {
      // A stroke runs from 30 to 30 + 25 * 20 = 530 above the lower edge of the view, 500 points
      // upward. The two strokes make 1000.
      touches.press(0, {start.x, view.minY() + 30.0f});
      for (int i = 1; i <= 20; ++i) {
        touches.drag(0, {start.x, view.minY() + 30.0f + 25.0f * i});
        // A frame between moves makes this a drag over time and not a single jump.
        stepFrames(1);
      }
      touches.release(0, {start.x, view.minY() + 530.0f});
    }
  } else {
    for (int i = 0; i < 40; ++i)
      touches.wheel(start, -1.0f);
  }
  stepFrames(1);
  PartyListCell* cell = shown->cellAt(last);
  ASSERT_NE(cell, nullptr);
  // The cell can exist while partly out of view, so its lower edge is checked too, with half a
  // point left for rounding.
  EXPECT_GE(cell->toWorld({0.0f, 0.0f}).y, view.minY() - 0.5f);
  const engine::ValueVector& list = PartyData::getInstance().getPartyList();
  EXPECT_EQ(cell->name()->getText(), engine::valueAt(list.back().asMap(), "item_name").asString());
  // The strokes passed over the rows without being taken for a press of an apply button.
  EXPECT_EQ(shown->detail(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ByDragAndWheel, PartyListScrollTest,
                         ::testing::Values(Scroll::Drag, Scroll::Wheel), [](const auto& info) {
                           // The names become part of the test names, where googletest accepts
                           // letters, digits and underscores.
                           return std::string(info.param == Scroll::Drag ? "Drag" : "Wheel");
                         });

}  // namespace
