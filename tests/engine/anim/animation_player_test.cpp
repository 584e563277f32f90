/*
 * Checks the animation player without a scene: tests call advance() with chosen times and read the
 * frame, the loop count and the draw commands. The time passed, scaled by the step, picks the
 * frame; the play's loop count decides whether it wraps for ever or ends and calls back. Drawing
 * turns the pose at the current frame into quads in design space. The figure set is registered
 * before each test, and players built by make() share one counter of ends.
 */
#include "engine/anim/AnimationPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "AnimFixture.h"
#include "engine/render/RenderContext.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::Point;
using engine::Transform;
using engine::VisitState;
using engine::anim::AnimationPlayer;

class AnimationPlayerTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    ASSERT_TRUE(addSet("chara1", figure("chara1")));
  }

  std::unique_ptr<AnimationPlayer> make() {
    auto player = AnimationPlayer::create("chara1");
    // Counts in the fixture, so a test that builds several players sees their sum unless it resets
    // ends_.
    player->setEndCallback([this](AnimationPlayer&) { ++ends_; });
    return player;
  }

  static std::vector<DrawCommand> drawn(AnimationPlayer& player) {
    DrawList list;
    // A default transform leaves the quads in the player's own coordinates.
    player.draw(list, Transform{}, VisitState{});
    return list.commands();
  }

  int ends_ = 0;
};

TEST_F(AnimationPlayerTest, FramesAdvanceWithTimeAndStep) {
  // The expected frame is time × step × 10, rounded down and wrapped at 10: 0.6 s at step 0.5
  // gives 3, and 1.25 s gives 12.5, which wraps to 2.
  struct Case {
    float step;
    std::vector<float> dts;
    int frame;
  };
  // walk: 10 frames at 10 fps.
  const Case cases[] = {
      {1.0f, {}, 0},      {1.0f, {0.05f}, 0},
      {1.0f, {0.1f}, 1},  {1.0f, {0.25f, 0.25f}, 5},
      {2.0f, {0.25f}, 5}, {0.5f, {0.6f}, 3},
      {1.0f, {0.95f}, 9}, {1.0f, {1.25f}, 2},  // looping for ever wraps
      {0.0f, {5.0f}, 0},                       // step 0 holds
      {-3.0f, {1.0f}, 0},                      // so does a negative one
      {1.0f, {-1.0f}, 0},                      // time never runs backwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << ", frame " << c.frame);
    auto player = make();
    player->setStep(c.step);
    // Without a loop count the walk repeats for ever, so even the case that wraps must not call
    // back.
    player->play("chara1/walk");
    for (float dt : c.dts)
      player->advance(dt);
    EXPECT_EQ(player->getCurrentFrame(), c.frame);
    EXPECT_TRUE(player->isPlaying());
  }
  EXPECT_EQ(ends_, 0);
}

TEST_F(AnimationPlayerTest, AFinitePlayEndsOnItsLastFrameAndCallsBackOnce) {
  struct Case {
    int loops;
    std::vector<float> dts;  // the last one ends the play
  };
  // One walk lasts 1 s. The times stop just short of the end, such as 0.99 s of 1 s or 2.99 s of 3
  // s, and the last one crosses it.
  const Case cases[] = {
      {1, {0.5f, 0.49f, 0.02f}},
      {3, {1.0f, 1.0f, 0.99f, 0.02f}},
      {3, {2.99f, 0.02f}},
      {2, {100.0f}},  // several loops in one long step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    // The counter outlives the player of the previous case.
    ends_ = 0;
    auto player = make();
    player->play("chara1/walk", c.loops);
    // Leaves out the last time, which ends the play; writing i + 1 avoids subtracting from an
    // unsigned size.
    for (size_t i = 0; i + 1 < c.dts.size(); ++i) {
      player->advance(c.dts[i]);
      EXPECT_TRUE(player->isPlaying());
    }
    EXPECT_EQ(ends_, 0);
    player->advance(c.dts.back());
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(player->isPlaying());
    // The play rests on its last frame and does not wrap back to 0.
    EXPECT_EQ(player->getCurrentFrame(), 9);
    // The 100 s case has time for ten times its 20 s, no, for far more loops than asked, yet only
    // the requested ones count.
    EXPECT_EQ(player->getFinishedLoops(), c.loops);
    player->advance(10.0f);  // a finished play stays finished
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(player->getCurrentFrame(), 9);
  }
}

TEST_F(AnimationPlayerTest, PlaysThatAreReplacedOrStoppedNeverCallBack) {
  auto player = make();
  player->play("chara1/walk", 1);
  player->advance(0.5f);
  player->play("chara1/fade", 1);  // replaces the walk
  EXPECT_EQ(player->getCurrentFrame(), 0);
  // The fade lasts 1 s from its own start; the half second already spent on the walk does not
  // carry over.
  player->advance(0.9f);
  EXPECT_EQ(ends_, 0);
  player->advance(0.2f);  // fade: 4 frames at 4 fps
  EXPECT_EQ(ends_, 1);

  player->play("chara1/walk", 1);
  player->advance(0.3f);
  player->stop();
  player->advance(5.0f);
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(player->getCurrentFrame(), 3);  // the pose stays where it stopped
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(AnimationPlayerTest, TheEndCallbackCanChainAnotherPlay) {
  // Played once and then the standing loop, as a result screen does.
  auto player = AnimationPlayer::create("chara1");
  std::vector<std::string> ended;
  player->setEndCallback([&](AnimationPlayer& p) {
    // Noted before play() is called, because that changes the current name.
    ended.push_back(p.getAnimationName());
    p.play("chara1/walk");
  });
  player->play("chara1/fade", 1);
  // Exactly the fade's length: reaching the end is enough, it need not be passed.
  player->advance(1.0f);
  EXPECT_EQ(ended, std::vector<std::string>{"chara1/fade"});
  EXPECT_EQ(player->getAnimationName(), "chara1/walk");
  EXPECT_EQ(player->getMotionName(), "walk");
  EXPECT_TRUE(player->isPlaying());
  // The chained play starts at its first frame and survives the return from the callback.
  EXPECT_EQ(player->getCurrentFrame(), 0);
  player->advance(30.0f);
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AnimationPlayerTest, PausingTheAnimationHoldsTheFrame) {
  auto player = make();
  player->play("chara1/walk", 1);
  player->advance(0.3f);
  player->pauseAnimation();
  player->advance(5.0f);
  EXPECT_EQ(player->getCurrentFrame(), 3);
  // Pausing is not stopping: the play still counts as running.
  EXPECT_TRUE(player->isPlaying());
  player->resumeAnimation();
  // 0.3 s before the pause plus 0.71 s now passes the walk's 1 s; the 5 s in between do not count.
  player->advance(0.71f);
  EXPECT_EQ(ends_, 1);
}

TEST_F(AnimationPlayerTest, UnknownDataOrAnimationShowsNothingButFinitePlaysStillEnd) {
  auto missing = AnimationPlayer::create("chara404");
  EXPECT_FALSE(missing->hasData());
  EXPECT_TRUE(logContains("data set chara404 is not loaded"));
  auto known = make();
  // Two ways to have nothing to show: a player whose data set is absent, and one whose set lacks
  // the animation.
  for (AnimationPlayer* player : {missing.get(), known.get()}) {
    int ends = 0;
    // Replaces the callback from make(), so each player has its own count.
    player->setEndCallback([&](AnimationPlayer&) { ++ends; });
    EXPECT_FALSE(player->play("chara1/jump", 1));
    EXPECT_EQ(player->getFrameCount(), 0);
    EXPECT_TRUE(drawn(*player).empty());
    // With no frames to wait for, a finite play ends at the first advance, so code waiting for the
    // callback does not hang.
    player->advance(0.016f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->play("chara1/jump"));  // for ever: never ends
    player->advance(10.0f);
    EXPECT_EQ(ends, 1);
  }
  EXPECT_TRUE(logContains("animation chara1/jump is not in data set chara1"));
}

MATCHER_P2(IsAt, x, y, "") {
  return std::fabs(arg.x - x) < 1e-3f && std::fabs(arg.y - y) < 1e-3f;
}

// The quad's corners in design space.
std::vector<Point> corners(const DrawCommand& command) {
  const auto& t = command.transform;
  const float w = command.size.width, h = command.size.height;
  return {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
}

TEST_F(AnimationPlayerTest, DrawsEachPartAtItsPoseAndMirrorsAboutTheOrigin) {
  auto player = make();
  player->play("chara1/walk");
  player->advance(0.5f);  // frame 5: the body stands at x = 50
  // The walk moves 10 points a frame, and the cell's pivot lies 20 pixels in, which is 10 points
  // at density 2. The quad therefore runs from 50 - 10 = 40 to 60.
  auto plain = drawn(*player);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].size, engine::Size(20, 30));  // 40 × 60 pixels at density 2
  EXPECT_EQ(plain[0].textureRect, engine::Rect(0, 0, 40, 60));
  EXPECT_FALSE(plain[0].flipX);
  // The pivot (middle of the bottom edge) sits at the part's position.
  EXPECT_THAT(corners(plain[0])[0], IsAt(40, 0));
  EXPECT_THAT(corners(plain[0])[3], IsAt(60, 30));

  player->setFlippedX(true);
  auto mirrored = drawn(*player);
  ASSERT_EQ(mirrored.size(), 1u);
  // The mirroring is carried by this flag, while the transform itself keeps a positive
  // determinant.
  EXPECT_TRUE(mirrored[0].flipX);
  const auto& t = mirrored[0].transform;
  EXPECT_GT(t.a * t.d - t.b * t.c, 0.0f);  // backends get an unmirrored quad
  // The picture's left edge (quad x = 0 unflipped) now shows at x = -40.
  auto c = corners(mirrored[0]);
  // The span from 40 to 60 becomes -60 to -40: the player mirrors about its own origin, not about
  // the middle of the picture.
  EXPECT_THAT(c[0], IsAt(-60, 0));
  EXPECT_THAT(c[3], IsAt(-40, 30));
}

TEST_F(AnimationPlayerTest, OpacityComesFromTheKeysTimesTheNode) {
  auto player = make();
  player->play("chara1/fade", 1);  // 255 at frame 0 to 0 at frame 3
  player->advance(0.25f);
  player->setOpacity(128);
  auto commands = drawn(*player);
  ASSERT_EQ(commands.size(), 1u);
  // One frame of three takes a third off 255, leaving 170; 170 × 128 / 255 = 85.3, cut to 85.
  EXPECT_EQ(commands[0].color.a, 85);  // 170 at frame 1, × 128 / 255
  // Brings the total to 1.25 s, past the fade's 1 s, so it rests on frame 3 with opacity 0.
  player->advance(1.0f);
  EXPECT_TRUE(drawn(*player).empty());  // fully transparent parts are skipped
}

}  // namespace
