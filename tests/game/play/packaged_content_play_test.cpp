// The packaged content and the rules meet: every store starts on the shipped
// tables and a simulated player fights, levels the hero and lets the effect
// aggregation run for half an hour of game time. Any warning or error line
// means a table and the code disagree about a column, an id or a range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "effects/EffectData.h"
#include "effects/OtherEffectData.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "frame/StartUp.h"
#include "roster/CharaData.h"
#include "roster/QuestTicker.h"
#include "state/AppData.h"

namespace {

class PackagedContentPlayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Info) complaints_.emplace_back(line);
    });
  }

  // The stores in the order the loading step starts them.
  static void startEveryStore() {
    for (const StartUpStore& store : startUpStores())
      store.initialize();
    OtherEffectData::getInstance().initialize();
    EffectData::getInstance().update(1.0f);
  }

  // Buys hero levels while the gold covers the listed price.
  static void buyHeroLevels() {
    for (int bought = 0; bought < 10; ++bought) {
      engine::ValueMap next = CharaData::getInstance().getCurrentData(true);
      auto price = next.find("currency_id1");
      if (price == next.end()) return;
      if (AppData::getInstance().getCoin() < Bigint(price->second.asString())) return;
      if (CharaData::getInstance().levelup() == 0) return;
    }
  }

  std::vector<std::string> complaints_;
};

TEST_F(PackagedContentPlayTest, HalfAnHourOfPlayRunsCleanAndProgresses) {
  startEveryStore();
  AppData& app = AppData::getInstance();
  QuestTicker ticker;
  double sinceAttack = 0, sinceSecond = 0;
  int battles = 0;
  constexpr double kTick = 0.1;
  for (int tick = 0; tick < 18000; ++tick) {
    clock().advance(kTick);
    ticker.advance(kTick);
    EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
    sinceAttack += kTick;
    if (sinceAttack + 1e-9 >= app.getAttackSpeed()) {
      sinceAttack = 0;
      ASSERT_NE(app.battle(false, ztBattleModeNormal), nullptr);
      ++battles;
    }
    sinceSecond += kTick;
    if (sinceSecond + 1e-9 >= 1.0) {
      sinceSecond = 0;
      EffectData::getInstance().update(1.0f);
      buyHeroLevels();
    }
  }
  EXPECT_GT(battles, 1000);
  EXPECT_GT(app.getNowStageMain(), 5) << "the simulated player should clear stages";
  EXPECT_TRUE(complaints_.empty())
      << complaints_.size()
      << " complaints, the first: " << (complaints_.empty() ? "" : complaints_.front());
}

}  // namespace
