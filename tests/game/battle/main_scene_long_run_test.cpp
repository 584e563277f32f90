// Half an hour of the real main scene on the packaged content: the battle
// moves through the stages, gold piles up, and neither the scene nor any
// store it drives complains once.
#include <gtest/gtest.h>

#include "game/battle/MainSceneFixture.h"
#include "state/AppData.h"

namespace {

class MainSceneLongRunTest : public MainSceneFixture {};

TEST_F(MainSceneLongRunTest, HalfAnHourOfPlayAdvancesCleanly) {
  startGame();
  AppData& app = AppData::getInstance();
  const int stage = app.getNowStageMain();
  const Bigint gold = app.getCoin();

  step(30 * 60);

  ASSERT_NE(scene(), nullptr);
  RecordProperty("stage", app.getNowStageMain());
  RecordProperty("gold", app.getCoin().toString());
  EXPECT_GT(app.getNowStageMain(), stage);
  EXPECT_GT(app.getCoin(), gold);
  const std::vector<std::string> lines = complaints();
  EXPECT_TRUE(lines.empty()) << lines.size() << " warning or error lines, the first: "
                             << (lines.empty() ? "" : lines.front());
}

}  // namespace
