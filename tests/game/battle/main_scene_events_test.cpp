// The custom events of the main scene, each sent once to a running scene,
// and what the scene does with it: on screen and in the stores.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "battle/BackgroundRewordNode.h"
#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "battle/QuestForceFinishRewordNode.h"
#include "effects/GachaData.h"
#include "effects/MonsterData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "game/battle/MainSceneFixture.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "roster/ZtUseAutoType.h"
#include "state/AppData.h"

namespace {

// The table's lambdas are written at namespace scope and are not members, so they can reach only
// what is public here. The small forwarding methods open up the scene helpers for them.
class MainSceneEventsTest : public MainSceneFixture {
 public:
  // What the table's checks use.
  MainScene* main() const { return scene(); }
  engine::Node* node(int tag) const { return find(tag); }
  std::string text(int tag) const { return label(tag); }
  void wait(double seconds) { step(seconds); }
  bool saw(std::string_view line) const { return logged(line); }
  template <typename T>
  T* onScene() const {
    return child<T>();
  }

 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    startGame();
    // Gives the scene a second of running, so that events meet a battle in progress and not one
    // just set up.
    step(1);
  }

 public:
  void send(const std::string& name, std::optional<engine::Value> payload = std::nullopt) {
    // The listeners get a pointer to this call's own copy, which ends with the call. Without a
    // payload they get null, which differs from an empty value.
    engine::EventDispatcher::getInstance().send(name, payload ? &*payload : nullptr);
  }

  // Looks at the scene's direct children only and returns the first of the wanted type, or null. A
  // node nested deeper is not found.
  template <typename T>
  T* child() const {
    for (const auto& node : scene()->getChildren()) {
      if (auto* found = dynamic_cast<T*>(node.get())) return found;
    }
    return nullptr;
  }

  static int questValue(const char* key) {
    // Reads the first quest of the list, so a case using it has to prepare that same quest.
    return QuestData::getInstance().getQuestList().front().asMap().at(key).asInt();
  }

  int openFrames() {
    int open = 0;
    for (const engine::Value& frame : MixItemData::getInstance().getDropFrameList())
      open += frame.asString().empty() ? 1 : 0;
    return open;
  }
};

// One event of the table: what to prepare, what to send, what must follow.
struct EventCase {
  const char* name;
  // May be null when the running scene needs no preparation.
  std::function<void(MainSceneEventsTest&)> prepare;
  // A function and not a value, so the payload is built when the test runs, not while the static
  // table is initialised. Null means the event is sent without one.
  std::function<std::optional<engine::Value>()> payload;
  // Must be set, as it is called without a test. It returns void because the ASSERT_ macros leave
  // their function with a plain return.
  std::function<void(MainSceneEventsTest&)> check;
};

class MainSceneEventCaseTest : public MainSceneEventsTest,
                               public ::testing::WithParamInterface<EventCase> {};

const EventCase kEventCases[] = {
    {"ZT_EVENT_BACKGROUND_QUEST_REWORD", nullptr, [] { return engine::Value(5000.0); },
     [](MainSceneEventsTest& t) {
       // No frame is stepped between the send and this check, so the banner has to be added during
       // the send itself.
       auto* banner = t.onScene<BackgroundRewordNode>();
       ASSERT_NE(banner, nullptr);
       EXPECT_EQ(banner->getLocalZOrder(), MainSceneZ::kBanner);
     }},
    {"ZT_EVENT_CHARA_ATK2", nullptr, [] { return engine::Value(16); },
     [](MainSceneEventsTest& t) { EXPECT_TRUE(t.main()->skillFlag()); }},
    {"ZT_EVENT_QUEST_TIME2",
     [](MainSceneEventsTest&) {
       // The quest is levelled and put on gem automation before the event, so that there is
       // running business for it to finish.
       QuestData::getInstance().leveUp("1");
       QuestData::getInstance().setAutoQuest("1", ZtUseAutoTypeGem);
     },
     [] { return engine::Value(34); },
     [](MainSceneEventsTest& t) {
       EXPECT_EQ(MainSceneEventsTest::questValue("quest_now_second"), 0)
           << "the business finished at once";
       ASSERT_NE(t.onScene<QuestForceFinishRewordNode>(), nullptr);
     }},
    {"ZT_EVENT_CHARA_SCENE_HEADER", nullptr, [] { return engine::Value("ステージ1をクリア"); },
     [](MainSceneEventsTest& t) {
       ASSERT_NE(t.node(MainSceneTag::kHeaderBox), nullptr);
       EXPECT_FALSE(t.node(MainSceneTag::kHeaderBox)->isVisible());
       const double pace = AppData::getInstance().getAttackSpeed();
       // With a pace of 1 s the box is hidden at first, must show at 0.55 s and must be gone at
       // 1.55 s. The extra 0.05 s keeps the checks clear of the exact switching moments.
       t.wait(pace * 0.5 + 0.05);
       EXPECT_TRUE(t.node(MainSceneTag::kHeaderBox)->isVisible());
       EXPECT_EQ(t.text(MainSceneTag::kHeaderText), "ステージ1をクリア");
       t.wait(pace);
       EXPECT_EQ(t.node(MainSceneTag::kHeaderBox), nullptr);
     }},
    {"ZT_EVENT_SHOP_MOVE_SHOW", nullptr, nullptr,
     [](MainSceneEventsTest& t) { EXPECT_TRUE(t.saw("jewel-shortage prompt is due")); }},
    {"ZT_EVENT_GOTO_SHOP", nullptr, nullptr,
     [](MainSceneEventsTest& t) {
       EXPECT_EQ(MainScene::nowPage, ZTMenuTypeShop);
       // 504 is the sub-screen tag of the shop page, so the page itself must be open, not just its
       // tab marked.
       EXPECT_NE(t.node(504), nullptr);
       auto* menu = dynamic_cast<GlobalMenuLayer*>(t.node(MainSceneTag::kGlobalMenu));
       ASSERT_NE(menu, nullptr);
       EXPECT_EQ(menu->selectedTab(), 5);
     }},
    {"ZT_EVENT_BACKGROUND_LOGIN_BONUS", nullptr, [] { return engine::Value(0.0); },
     [](MainSceneEventsTest& t) { EXPECT_TRUE(t.saw("login present for day 0 is due")); }},
    {"ZT_EVENT_BATTLE_STOP", nullptr, nullptr,
     [](MainSceneEventsTest& t) {
       // Mode 1 is the arena mode, which a plain stop sets too. That the fight has ended shows in
       // the two timers.
       EXPECT_EQ(t.main()->battleMode(), 1);
       EXPECT_FALSE(t.main()->isScheduled(MainSceneTimer::kUpdate));
       EXPECT_FALSE(t.main()->isScheduled(MainSceneTimer::kUpdateDropMixItem));
     }},
    {"ZT_EVENT_BATTLE_RESTART", [](MainSceneEventsTest& t) { t.main()->stopBattle(false); },
     nullptr,
     [](MainSceneEventsTest& t) {
       EXPECT_TRUE(t.main()->isScheduled(MainSceneTimer::kUpdate));
       EXPECT_TRUE(t.main()->isScheduled(MainSceneTimer::kUpdateDropMixItem));
       // The timers must be back at once, but the mode is read only after the restart has had time
       // to play out.
       t.wait(3);
       EXPECT_EQ(t.main()->battleMode(), 0);
     }},
    {"ZT_EVENT_STOP_DROP_ITEM", nullptr, nullptr,
     [](MainSceneEventsTest& t) {
       EXPECT_FALSE(t.main()->isScheduled(MainSceneTimer::kUpdateDropMixItem));
     }},
    {"ZT_EVENT_START_DROP_ITEM",
     [](MainSceneEventsTest& t) {
       // Taken off first, so that finding the timer scheduled afterwards proves the event started
       // it.
       t.main()->unschedule(MainSceneTimer::kUpdateDropMixItem);
       MixItemData::getInstance().updateMaterialQeustFlag("1");
     },
     // A day away: more materials than the ten slots.
     [] { return engine::Value(86400.5); },
     [](MainSceneEventsTest& t) {
       EXPECT_EQ(t.openFrames(), 0) << "every open slot is filled, the rest is dropped";
       EXPECT_TRUE(t.main()->isScheduled(MainSceneTimer::kUpdateDropMixItem));
     }},
    {"ZT_EVENT_CHANGE_SUMMONS",
     [](MainSceneEventsTest&) {
       // The companion is levelled and then chosen in the store before the event. The payload 1
       // names its attribute, and the same number is added to the base tag to find its node.
       MonsterData::getInstance().levelupMonster(1, "1");
       MonsterData::getInstance().chageMonster(ZtMonsterAttributeType1, "1");
     },
     [] { return engine::Value(1); },
     [](MainSceneEventsTest& t) {
       engine::Node* companion = t.node(MainSceneTag::kMonsterBase + 1);
       ASSERT_NE(companion, nullptr) << "a companion that was not on the field walks in";
       t.send("ZT_EVENT_CHANGE_SUMMONS", engine::Value(1));
       // The change takes time to play, so the new node is looked for one attack interval later,
       // with 0.1 s to spare. The old pointer serves only for comparison from here on.
       t.wait(AppData::getInstance().getAttackSpeed() + 0.1);
       EXPECT_NE(t.node(MainSceneTag::kMonsterBase + 1), nullptr);
       EXPECT_NE(t.node(MainSceneTag::kMonsterBase + 1), companion)
           << "the one on the field changes for a new one";
     }},
    {"ZT_EVENT_CHANGE_PET",
     [](MainSceneEventsTest&) {
       GachaData::getInstance().levelupGacha("1");
       GachaData::getInstance().chageGacha("1");
     },
     nullptr,
     [](MainSceneEventsTest& t) {
       engine::Node* pet = t.node(MainSceneTag::kPet);
       ASSERT_NE(pet, nullptr) << "a pet that was not on the field walks in";
       // Read before the second event, while this pet is still the one on the field.
       EXPECT_EQ(pet->getLocalZOrder(), MainSceneZ::kPet);
       t.send("ZT_EVENT_CHANGE_PET");
       t.wait(AppData::getInstance().getAttackSpeed() + 0.1);
       EXPECT_NE(t.node(MainSceneTag::kPet), nullptr);
       EXPECT_NE(t.node(MainSceneTag::kPet), pet);
     }},
};

}  // namespace

TEST_P(MainSceneEventCaseTest, SentOnceHasItsReaction) {
  const EventCase& event = GetParam();
  // Calling an empty std::function throws, so the two optional members are tested before use.
  if (event.prepare) event.prepare(*this);
  send(event.name, event.payload ? event.payload() : std::nullopt);
  event.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Events, MainSceneEventCaseTest, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                           std::string name = info.param.name;
                           // Cuts the nine characters of the prefix, then the underscores:
                           // ZT_EVENT_GOTO_SHOP becomes GOTO_SHOP and then GOTOSHOP. gtest needs
                           // these names to be unique, so two events must not differ by
                           // underscores alone, and a name shorter than the prefix would make
                           // substr throw.
                           name = name.substr(std::string("ZT_EVENT_").size());
                           std::erase(name, '_');
                           return name;
                         });

TEST_F(MainSceneEventsTest, AQuestReturnCreditsItsGoldOnce) {
  // The battle pays gold as well: let it rest first.
  scene()->stopBattle(false);
  step(6);
  // Read only after the six seconds of rest, so that no gold from the last fight falls between
  // this reading and the final one.
  const Bigint before = AppData::getInstance().getCoin();
  send("ZT_EVENT_BACKGROUND_QUEST_REWORD", engine::Value(5000.0));
  step(3);
  // An exact sum, so a return credited twice, adding 10000, fails as surely as one not credited.
  EXPECT_EQ(AppData::getInstance().getCoin().toString(), (before + Bigint(5000)).toString());
}

TEST_F(MainSceneEventsTest, AHeaderMessageReplacesTheOneStillShown) {
  send("ZT_EVENT_CHARA_SCENE_HEADER", engine::Value("first"));
  // Half an interval and a little more, the point at which the header case above finds its box
  // visible. The second message thus meets a box that is showing.
  step(AppData::getInstance().getAttackSpeed() * 0.5 + 0.05);
  send("ZT_EVENT_CHARA_SCENE_HEADER", engine::Value("second"));
  int boxes = 0;
  // Counts over all children, because a lookup by tag yields a single node and would hide a second
  // box under the same tag.
  for (const auto& node : scene()->getChildren())
    boxes += node->getTag() == MainSceneTag::kHeaderBox ? 1 : 0;
  EXPECT_EQ(boxes, 1);
  step(AppData::getInstance().getAttackSpeed() * 0.5 + 0.05);
  EXPECT_EQ(label(MainSceneTag::kHeaderText), "second");
}
