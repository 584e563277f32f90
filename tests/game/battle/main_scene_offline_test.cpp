// The main scene credits the time since the last business tick when it is
// first shown: the income popup a second later, the materials at once.
#include <gtest/gtest.h>

#include "battle/BackgroundRewordNode.h"
#include "battle/DropItemLayer.h"
#include "battle/MainSceneTags.h"
#include "engine/core/UserDefault.h"
#include "frame/GameApplication.h"
#include "frame/UserDefaultKeys.h"
#include "game/battle/MainSceneFixture.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "roster/ZtUseAutoType.h"
#include "state/AppData.h"

namespace {

class MainSceneOfflineTest : public MainSceneFixture {
 protected:
  // The first business runs all day (which also unlocks its materials) and
  // the last tick was `away` seconds ago.
  void awayWithABusiness(int away) {
    startStores();
    QuestData::getInstance().leveUp("1");
    QuestData::getInstance().setAutoQuest("1", ZtUseAutoTypeGem);
    engine::UserDefault::getInstance().setInt(UserDefaultKeys::kQuestLastUpdateTime,
                                              static_cast<int>(clock().now()) - away);
  }

  BackgroundRewordNode* banner() const {
    for (const auto& node : scene()->getChildren()) {
      if (auto* found = dynamic_cast<BackgroundRewordNode*>(node.get())) return found;
    }
    return nullptr;
  }

  static int filledFrames() {
    int filled = 0;
    for (const engine::Value& frame : MixItemData::getInstance().getDropFrameList())
      filled += frame.asString().empty() ? 0 : 1;
    return filled;
  }
};

TEST_F(MainSceneOfflineTest, AnHourAwayShowsTheIncomeAndFillsTheDropSlots) {
  awayWithABusiness(3600);
  const double income = QuestData::getInstance().backgroundQuestReword(3600);
  ASSERT_GT(income, 0);
  const Bigint goldBefore = AppData::getInstance().getCoin();

  showMainScene();
  // An hour drops more materials than there are slots: all ten are filled,
  // in the store and on the drop layer.
  EXPECT_EQ(filledFrames(), 10);
  auto* drops = find<DropItemLayer>(MainSceneTag::kDropLayer);
  ASSERT_NE(drops, nullptr);
  for (int slot = 0; slot < 10; ++slot)
    EXPECT_NE(drops->slotSprite(slot), nullptr) << "slot " << slot;
  EXPECT_TRUE(GameApplication::getInstance().isInBackground());

  step(0.5);
  EXPECT_EQ(banner(), nullptr) << "the income comes a second after entering";
  step(0.6);
  ASSERT_NE(banner(), nullptr);
  EXPECT_GE(AppData::getInstance().getCoin(), goldBefore + Bigint(static_cast<int64_t>(income)));
}

TEST_F(MainSceneOfflineTest, NoBusinessTickYetCreditsNothing) {
  startStores();
  engine::UserDefault::getInstance().erase(UserDefaultKeys::kQuestLastUpdateTime);
  showMainScene();
  step(1.1);
  EXPECT_EQ(banner(), nullptr);
  EXPECT_EQ(filledFrames(), 0);
}

TEST_F(MainSceneOfflineTest, ALaterSceneOfTheSameProcessDoesNotCreditAgain) {
  awayWithABusiness(3600);
  showMainScene();
  step(1.1);
  ASSERT_NE(banner(), nullptr);
  // Another hour of a stopped clock for the businesses, then a fresh scene
  // (as after a reincarnation) while the game never left the screen.
  engine::UserDefault::getInstance().setInt(UserDefaultKeys::kQuestLastUpdateTime,
                                            static_cast<int>(clock().now()) - 3600);
  showMainScene();
  step(2.5);
  EXPECT_EQ(banner(), nullptr);
}

}  // namespace
