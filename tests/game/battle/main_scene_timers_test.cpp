// The main scene's clock: after a minute of play every periodic piece of
// work has reached its store, and the header and the status bar show it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "battle/MainSceneTags.h"
#include "effects/EffectData.h"
#include "effects/ItemData.h"
#include "engine/core/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/UserDefaultKeys.h"
#include "game/battle/MainSceneFixture.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"
#include "tutorial/TutorialData.h"

namespace {

class MainSceneTimersTest : public MainSceneFixture {
 protected:
  static int intOf(const engine::ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? -1 : found->second.asInt();
  }
  static const engine::ValueMap& quest(const std::string& id) {
    for (const engine::Value& entry : QuestData::getInstance().getQuestList()) {
      if (entry.asMap().at("quest_id").asString() == id) return entry.asMap();
    }
    static const engine::ValueMap none;
    return none;
  }
  // The image a sprite shows, by file name; "" without one.
  static std::string imageOf(const engine::Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->path();
    return path.substr(path.find_last_of('/') + 1);
  }
  int64_t now() { return static_cast<int64_t>(clock().now()); }
};

TEST_F(MainSceneTimersTest, AMinuteOfPlayReachesEveryStore) {
  startGame();
  // A single business run of four ticks, a stamina point due in 30 s, an
  // unlocked material, a gold video whose cool-down ran out a moment ago and a
  // jewel video still cooling down, a lasting attack item and the periodic
  // skill item.
  QuestData::getInstance().leveUp("1");
  QuestData::getInstance().startQuest("1");
  Common::getInstance().useStamina(1);
  engine::UserDefault::getInstance().setInt(UserDefaultKeys::kStaminaNextUpdate,
                                            static_cast<int>(now() + 30));
  MixItemData::getInstance().updateMaterialQeustFlag("1");
  const int dropClock = intOf(*MixItemData::getInstance().getMixItem("m01"), "drop_now_second");
  const double start = clock().now();
  clock().set(start - 7200 - 10);
  AppData::getInstance().setMovieRewordCoin();
  clock().set(start - 10);
  AppData::getInstance().setMovieRewordGem();
  clock().set(start);
  const double attackBefore = EffectData::getInstance().getEffect(ZtIcCharaAtK);
  ItemData::getInstance().levelupItem("4");
  ItemData::getInstance().levelupItem("21");
  int skillTriggers = 0;
  engine::EventDispatcher::getInstance().listen("ZT_EVENT_CHARA_ATK2",
                                                [&](const engine::Value*) { ++skillTriggers; });

  step(60);

  // Business tick: the run counted down and paid, and the tick time is now.
  EXPECT_EQ(intOf(quest("1"), "quest_now_second"), 0);
  EXPECT_EQ(intOf(quest("1"), "once_end"), 0);
  EXPECT_NEAR(engine::UserDefault::getInstance().getInt(UserDefaultKeys::kQuestLastUpdateTime),
              now(), 1);
  // Turn ticks reached the periodic skill item.
  EXPECT_GE(skillTriggers, 1);
  EXPECT_EQ(Common::getInstance().getStamina(), Common::kMaxStamina);
  EXPECT_EQ(intOf(*MixItemData::getInstance().getMixItem("m01"), "drop_now_second"),
            dropClock - 60);
  EXPECT_EQ(AppData::getInstance().getValue("movie_reword_coin_sec").asInt(), 0);
  EXPECT_NE(AppData::getInstance().getValue("movie_reword_gem_sec").asInt(), 0);
  EXPECT_GT(EffectData::getInstance().getEffect(ZtIcCharaAtK), attackBefore);

  // Header refresh.
  AppData& app = AppData::getInstance();
  EXPECT_EQ(label(MainSceneTag::kCoinLabel),
            Common::getInstance().convZtUnit(app.getCoin().toString()));
  EXPECT_EQ(label(MainSceneTag::kCrystalLabel),
            Common::getInstance().getNumComma(app.getCrystal().toString()));
  EXPECT_EQ(label(MainSceneTag::kGemLabel),
            Common::getInstance().getNumComma(app.getGem().toString()));
  EXPECT_EQ(label(MainSceneTag::kDropCountLabel),
            std::to_string(MixItemData::getInstance().haveDropItemCount()));
}

TEST_F(MainSceneTimersTest, TimedItemsShowTheirTimeOnlyWhileTheyRun) {
  startGame();
  step(1.5);
  struct Item {
    int icon, timer;
    const char* off;
  };
  const Item items[] = {
      {MainSceneTag::kItem1Icon, MainSceneTag::kItem1Timer, "icon_spitem3_off.png"},
      {MainSceneTag::kItem2Icon, MainSceneTag::kItem2Timer, "icon_spitem2_off.png"},
      {MainSceneTag::kItem3Icon, MainSceneTag::kItem3Timer, "icon_spitem1_off.png"}};
  for (const Item& item : items) {
    SCOPED_TRACE(item.timer);
    EXPECT_FALSE(find(item.timer)->isVisible());
    EXPECT_EQ(label(item.timer), "00:00");
    EXPECT_EQ(imageOf(find<engine::Sprite>(item.icon)), item.off);
  }

  ItemData::getInstance().levelupItem("1");  // the first timed item, 30 minutes
  step(2);
  EXPECT_TRUE(find(MainSceneTag::kItem1Timer)->isVisible());
  const int left = EffectData::getInstance().getConsumptionItemRemainingSec(ztConsumptionItemType1);
  EXPECT_GT(left, 1700);
  EXPECT_EQ(label(MainSceneTag::kItem1Timer), Common::getInstance().convMSFormat2(left));
  EXPECT_EQ(imageOf(find<engine::Sprite>(MainSceneTag::kItem1Icon)), "icon_spitem3.png");
  EXPECT_FALSE(find(MainSceneTag::kItem2Timer)->isVisible());
}

TEST_F(MainSceneTimersTest, ABusinessTickThatPaysNothingStillRecordsItsTime) {
  startGame();
  engine::UserDefault::getInstance().setInt(UserDefaultKeys::kQuestLastUpdateTime, 0);
  step(1.05);
  EXPECT_NEAR(engine::UserDefault::getInstance().getInt(UserDefaultKeys::kQuestLastUpdateTime),
              now(), 1);
}

TEST_F(MainSceneTimersTest, TutorialsWaitForTheirPage) {
  startGame();  // the hero page (2) is open, tutorial 1 is pending
  ASSERT_EQ(TutorialData::getInstance().getNextTutorial(), 1);
  step(1.05);
  ASSERT_NE(find(MainSceneTag::kTutorial), nullptr);

  scene()->selectedMenu(ZTMenuTypeStatus, ZtMonsterAttributeType1);
  EXPECT_EQ(find(MainSceneTag::kTutorial), nullptr) << "opening a page takes the overlay away";
  step(3);
  EXPECT_EQ(find(MainSceneTag::kTutorial), nullptr) << "no tutorial over the status page";

  scene()->selectedMenu(ZTMenuTypeNone, ZtMonsterAttributeType1);
  step(1.05);
  EXPECT_NE(find(MainSceneTag::kTutorial), nullptr) << "back on no page, the pending one shows";
}

}  // namespace
