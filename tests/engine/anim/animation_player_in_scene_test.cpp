// The player driven by the real main loop inside a running scene.
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"

namespace {

using engine::anim::AnimationPlayer;

class AnimationPlayerInSceneTest : public AnimTest {
 protected:
  // The order matters: the base set-up comes first, and the set must be registered before a player
  // is created from it.
  void SetUp() override {
    AnimTest::SetUp();
    ASSERT_TRUE(addSet("chara1", figure("chara1")));
    engine::SceneRunner::getInstance().runFirst(engine::Scene::create());
    loop_ = std::make_unique<engine::HeadlessLoop>(clock());
  }
  engine::Scene& scene() { return *engine::SceneRunner::getInstance().current(); }
  void run(int steps) { loop_->runSteps(steps); }

 private:
  std::unique_ptr<engine::HeadlessLoop> loop_;
};

TEST_F(AnimationPlayerInSceneTest, AdvancesWithTheFrameStepsOnlyWhileRunningAndNotPaused) {
  auto made = AnimationPlayer::create("chara1");
  made->setStep(2.0f);
  made->play("chara1/walk");  // 10 fps × step 2: a frame every 3 steps of 1/60 s
  run(30);
  EXPECT_EQ(made->getCurrentFrame(), 0) << "not in a running tree yet";
  AnimationPlayer* player = scene().addChild(std::move(made));
  // 9 steps are 0.15 s; at 10 fps and step 2 that makes 3 frames.
  run(9);
  EXPECT_EQ(player->getCurrentFrame(), 3);
  player->pause();
  // Paused time is dropped, not caught up: the 6 steps after resuming add just 2 frames.
  run(30);
  EXPECT_EQ(player->getCurrentFrame(), 3);
  player->resume();
  run(6);
  EXPECT_EQ(player->getCurrentFrame(), 5);
}

TEST_F(AnimationPlayerInSceneTest, AnEndCallbackMayRemoveThePlayer) {
  AnimationPlayer* player = scene().addChild(AnimationPlayer::create("chara1"));
  // A handle does not keep the node alive; it turns false once the node is destroyed.
  engine::Node::Handle ref = player->handle();
  int ends = 0;
  player->setEndCallback([&](AnimationPlayer& p) {
    ++ends;
    // The player leaves the tree in the middle of its own update, so its destruction has to wait
    // until the callback has returned.
    p.removeFromParent();
    EXPECT_EQ(p.getAnimationName(), "chara1/fade");  // still valid inside
  });
  player->play("chara1/fade", 1);  // 1 s
  // 59 steps are just short of 1 s and 61 just over, which leaves room for rounding at the exact
  // end.
  run(59);
  EXPECT_EQ(ends, 0);
  run(2);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(ref) << "destroyed at the end of the step";
  run(120);
  EXPECT_EQ(ends, 1);
}

}  // namespace
