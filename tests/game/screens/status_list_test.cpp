// The status panel on the packaged content, in a running main scene on the
// virtual clock: opened by the status bar's menu button where it is drawn,
// its four figures against known store states (businesses in 24-hour
// operation, bought items), the live refresh, the item strip's width, looks
// and scrolling, and the companions posing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScreenTestHelpers.h"
#include "battle/MainSceneTags.h"
#include "battle/MonsterNode.h"
#include "battle/StatusListLayer.h"
#include "effects/EffectData.h"
#include "effects/ItemData.h"
#include "effects/MonsterData.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "game/battle/MainSceneFixture.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

namespace {

using screen_test::firstBelow;
using screen_test::shows;

constexpr engine::Rgb kGrey{126, 126, 126};
// The packaged item table has 40 items.
constexpr size_t kItems = 40;

// Buys a business and its 24-hour operation with gold given for it.
void runForGood(const std::string& questId) {
  AppData::getInstance().addCoin(1e15);
  QuestData::getInstance().leveUp(questId);
  QuestData::getInstance().setAutoQuest(questId, ZtUseAutoType(0));
}

// Buys the first level of items, paying in whatever currency they ask.
void buyItems(const std::vector<std::string>& ids) {
  AppData& state = AppData::getInstance();
  state.addCoin(1e15);
  state.addCrystal(1e6);
  state.addGem(1e6);
  for (const std::string& id : ids)
    ItemData::getInstance().levelupItem(id);
  EffectData::getInstance().update(1.0f);
}

std::string perSecond(const char* number) {
  return Common::getInstance().convZtUnit(number) + "/s";
}

class StatusListTest : public MainSceneFixture {
 protected:
  void openByMenuButton() {
    if (!scene()) showMainScene();
    step(0.5);
    engine::Node* button = firstBelow(scene(), [](engine::Node* node) {
      auto* item = dynamic_cast<engine::ImageItem*>(node);
      return item && shows(item->getNormalImage(), "btn_menu.png");
    });
    ASSERT_NE(button, nullptr);
    tap(button->getParent()->toWorld(button->getPosition()));
    step(0.1);
    ASSERT_NE(panel(), nullptr);
  }
  StatusListLayer* panel() const { return find<StatusListLayer>(StatusListLayer::kScreenTag); }
  std::string figure(int tag) const {
    auto* text = panel() ? panel()->getChildByTag<engine::Label>(tag) : nullptr;
    return text ? text->getText() : "(no figure " + std::to_string(tag) + ")";
  }
  engine::Node* strip() const {
    return panel() ? screen_test::tagBelow(panel(), StatusListLayer::kStripTag) : nullptr;
  }
  std::vector<MonsterNode*> companions() const {
    std::vector<MonsterNode*> found;
    for (const auto& child : panel()->getChildren())
      if (auto* companion = dynamic_cast<MonsterNode*>(child.get())) found.push_back(companion);
    return found;
  }
  static float visibleWidth() { return engine::SceneRunner::getInstance().designSize().width; }
};

TEST_F(StatusListTest, TheMenuButtonOpensThePanelWithTheFiguresOfAFreshRun) {
  startGame();
  openByMenuButton();
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeStatus);
  EXPECT_TRUE(
      firstBelow(panel(), [](engine::Node* node) { return shows(node, "bord_status.png"); }));
  EXPECT_EQ(figure(StatusListLayer::kStageTag), "1");
  EXPECT_EQ(figure(StatusListLayer::kAttackTag), "10/s") << "the first hero's attack";
  EXPECT_EQ(figure(StatusListLayer::kQuestTag), "0/s") << "no business runs for good";
  EXPECT_EQ(figure(StatusListLayer::kKillGoldTag), "50.0M") << "the first enemy's gold";
  EXPECT_TRUE(companions().empty()) << "no companion chosen";

  // The panel goes when another page opens, and its timer with it.
  const engine::Node::Handle alive = panel()->handle();
  tap({32.0f, 25.0f});
  step(1.5);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

// The figures with businesses in 24-hour operation: each business's gold
// per run over its run time, added up. The packaged first business earns
// 16,000,000 in 4 s at level 1, the second 402,800,000 in 8 s.
struct QuestRateCase {
  const char* name;
  std::vector<std::string> running;
  const char* goldPerSecond;
};

class StatusQuestRateTest : public StatusListTest,
                            public ::testing::WithParamInterface<QuestRateCase> {};

TEST_P(StatusQuestRateTest, TheBusinessFigureIsTheirGoldPerSecond) {
  startStores();
  for (const std::string& id : GetParam().running)
    runForGood(id);
  // A business on a single run counts for nothing.
  AppData::getInstance().addCoin(1e15);
  QuestData::getInstance().leveUp("3");
  QuestData::getInstance().startQuest("3");
  openByMenuButton();
  EXPECT_EQ(figure(StatusListLayer::kQuestTag), perSecond(GetParam().goldPerSecond));
}

INSTANTIATE_TEST_SUITE_P(InTwentyFourHourOperation, StatusQuestRateTest,
                         ::testing::Values(QuestRateCase{"None", {}, "0"},
                                           QuestRateCase{"One", {"1"}, "4000000"},
                                           QuestRateCase{"Two", {"1", "2"}, "54350000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusListTest, TheFiguresFollowTheEffectsOfBoughtItems) {
  startStores();
  // The hero's sword (attack x1.10), the gale shoes (attack pace x1.04, so
  // effect 2 is 1/1.04) and the lucky coin (enemy gold x1.10).
  buyItems({"4", "8", "6"});
  ASSERT_LT(EffectData::getInstance().getEffect(ZtIcCharaAtkSpeed), 1.0);
  openByMenuButton();
  // 10 x 1.10 = 11, raised by the pace's gain (2 - 1/1.04): 11.42 -> 11.
  EXPECT_EQ(figure(StatusListLayer::kAttackTag), "11/s");
  EXPECT_EQ(figure(StatusListLayer::kKillGoldTag), "55.0M");

  // Bought items stand out from the grey ones in the strip.
  for (int id : {4, 8, 6}) {
    auto* item = dynamic_cast<engine::Sprite*>(strip()->getChildByTag(id));
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->getColor(), engine::kWhite) << id;
  }
}

TEST_F(StatusListTest, TheFiguresRefreshEverySecondWhileOpen) {
  startGame();
  openByMenuButton();
  EXPECT_EQ(figure(StatusListLayer::kQuestTag), "0/s");
  runForGood("1");
  step(1.0);
  EXPECT_EQ(figure(StatusListLayer::kQuestTag), perSecond("4000000"));
  buyItems({"4"});
  step(1.0);
  EXPECT_EQ(figure(StatusListLayer::kAttackTag), "11/s");
}

// The strip holds every item in file order, 36 points apart, and is one
// visible width wide for every nine of them.
struct StripCase {
  size_t items;
  size_t widths;
};

class StatusStripWidthTest : public StatusListTest,
                             public ::testing::WithParamInterface<StripCase> {};

TEST_P(StatusStripWidthTest, TheStripIsOneScreenWideForEveryNineItems) {
  startStores();
  ItemData::getInstance().getItemList().resize(GetParam().items);
  openByMenuButton();
  auto* view = panel()->getChildByTag<engine::ScrollView>(StatusListLayer::kScrollTag);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getContainer(), strip());
  EXPECT_FLOAT_EQ(strip()->getContentSize().width,
                  visibleWidth() * static_cast<float>(GetParam().widths));
  EXPECT_EQ(strip()->childCount(), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(ByItemCount, StatusStripWidthTest,
                         ::testing::Values(StripCase{0, 0}, StripCase{1, 1}, StripCase{9, 1},
                                           StripCase{10, 2}, StripCase{kItems, 5}));

TEST_F(StatusListTest, TheStripShowsEachItemWithItsLevelAndGreysTheUnbought) {
  startStores();
  buyItems({"2"});
  ItemData::getInstance().getItemList()[2].asMap()["valid_flag"] = 0;  // bought, not in force
  openByMenuButton();
  const engine::ValueVector& items = ItemData::getInstance().getItemList();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const engine::ValueMap& entry = items[i].asMap();
    const int id = engine::valueAt(entry, "item_id").asInt();
    auto* icon = dynamic_cast<engine::Sprite*>(strip()->getChildByTag(id));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(shows(icon, "item/item_" + std::to_string(id) + ".png"));
    EXPECT_FLOAT_EQ(icon->getPositionX(), 36.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);
    auto* level = firstBelow(
        icon, [](engine::Node* node) { return dynamic_cast<engine::Label*>(node) != nullptr; });
    ASSERT_NE(level, nullptr);
    const bool active = i == 1;
    EXPECT_EQ(static_cast<engine::Label*>(level)->getText(),
              "Lv." + std::to_string(engine::valueAt(entry, "item_lv").asInt()));
    EXPECT_EQ(icon->getColor(), active ? engine::kWhite : kGrey);
    EXPECT_EQ(game_label::textColor(*static_cast<engine::Label*>(level)),
              active ? engine::kWhite : kGrey);
  }
}

// The strip scrolls sideways to its last item by dragging and by the wheel.
class StatusStripScrollTest : public StatusListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StatusStripScrollTest, TheLastItemComesIntoView) {
  const bool byWheel = GetParam();
  startGame();
  openByMenuButton();
  auto* view = panel()->getChildByTag<engine::ScrollView>(StatusListLayer::kScrollTag);
  const engine::Rect shown = view->getViewRectInWorld();
  const engine::Point middle{shown.minX() + shown.size.width / 2, shown.minY() + 5.0f};
  engine::Node* last = strip()->getChildren().back().get();
  auto lastInView = [&] {
    const engine::Point right = last->toWorld({last->getContentSize().width, 0.0f});
    return right.x <= shown.maxX() + 0.5f;
  };
  EXPECT_FALSE(lastInView());
  engine::TouchDispatcher& touch = engine::TouchDispatcher::getInstance();
  for (int gesture = 0; gesture < 40 && !lastInView(); ++gesture) {
    if (byWheel) {
      touch.wheel(middle, -3.0f);
    } else {
      touch.press(0, middle);
      for (int i = 1; i <= 10; ++i) {
        touch.drag(0, middle + engine::Point(-12.0f * static_cast<float>(i), 0.0f));
        stepFrames(1);
      }
      touch.release(0, middle + engine::Point(-120.0f, 0.0f));
    }
    stepFrames(1);
  }
  EXPECT_TRUE(lastInView());
  EXPECT_FLOAT_EQ(view->offset().y, 0.0f) << "the strip moves sideways only";
}

INSTANTIATE_TEST_SUITE_P(ByDragAndByWheel, StatusStripScrollTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wheel" : "Drag"; });

TEST_F(StatusListTest, AnItemWithoutAUsableIdLeavesItsPlaceEmptyAndLogsOnce) {
  startStores();
  ItemData::getInstance().getItemList()[1].asMap()["item_id"] = "two";
  openByMenuButton();
  EXPECT_EQ(strip()->childCount(), kItems - 1);
  EXPECT_NE(strip()->getChildByTag(3), nullptr) << "the next item keeps its place";
  EXPECT_FLOAT_EQ(strip()->getChildByTag(3)->getPositionX(), 72.0f);
  step(2.0);
  EXPECT_EQ(countLogged("status panel: item 2 has no usable id"), 1u);
}

TEST_F(StatusListTest, EachChosenCompanionPosesOnThePanel) {
  startStores();
  AppData::getInstance().addCoin(1e15);
  MonsterData& monsters = MonsterData::getInstance();
  for (ZtMonsterAttributeType attribute : {ZtMonsterAttributeType2, ZtMonsterAttributeType5}) {
    monsters.levelupMonster(attribute, "1");
    monsters.chageMonster(attribute, "1");
  }
  openByMenuButton();
  std::vector<MonsterNode*> posing = companions();
  ASSERT_EQ(posing.size(), 2u) << "only the attributes with a chosen companion";
  EXPECT_EQ(posing[0]->getAttribute(), ZtMonsterAttributeType2);
  EXPECT_EQ(posing[1]->getAttribute(), ZtMonsterAttributeType5);
  for (MonsterNode* companion : posing) {
    EXPECT_FLOAT_EQ(companion->getPlayer()->getScale(), 0.2f) << "the status pose";
    const std::string& motion = companion->getStatus();
    EXPECT_TRUE(motion == "attack" || motion == "run" || motion == "win" || motion == "skill")
        << motion;
  }
}

}  // namespace
