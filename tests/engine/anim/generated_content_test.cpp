// The placeholder content made at build time: every animation set the game
// plays must load in our player with the animation names it asks for, and
// the gacha animations must run past the frames the game waits for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/anim/AnimationFile.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Files.h"
#include "engine/scene/Textures.h"

namespace {

using engine::anim::AnimationLibrary;

// Each test runs with the generated folder as the sole content root, so a picture or animation in
// the packaged content cannot stand in for one that the build failed to make.
class GeneratedContentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // GTEST_SKIP returns from SetUp at once and the test body is not run, so a build without art
    // reports skipped tests instead of a failure for each set.
    if (!std::filesystem::exists(std::string(ZENTREL_GENERATED_DIR) + "/art.stamp")) {
      GTEST_SKIP() << "no generated art in this build";
    }
    engine::Files::getInstance().setContentRoots({ZENTREL_GENERATED_DIR});
  }

  // Registers the set and checks it has each animation with at least
  // `minFrames` frames and a sheet.
  void expectSet(const std::string& set, const std::string& path,
                 const std::vector<std::string>& animations, int minFrames = 1) {
    SCOPED_TRACE(path);
    // A failed ASSERT returns from this helper only. The file below is therefore dereferenced only
    // after a successful add, while the calling test goes on to its next set.
    ASSERT_TRUE(AnimationLibrary::getInstance().add(set, path));
    auto file = AnimationLibrary::getInstance().find(set);
    EXPECT_NE(file->texture, nullptr);
    for (const std::string& name : animations) {
      const auto* animation = file->findAnimation(name);
      ASSERT_NE(animation, nullptr) << name;
      EXPECT_GE(animation->frameCount, minFrames) << name;
    }
  }
};

TEST_F(GeneratedContentTest, FightersHaveEveryMotion) {
  // An id gives both the path and the animation prefix: 60 loads ss/chara60/chara60.ssbp and needs
  // chara60/stay, chara60/run and so on.
  for (int id : {1, 2, 60, 1200}) {
    std::string set = "chara" + std::to_string(id);
    expectSet(set, "ss/" + set + "/" + set + ".ssbp",
              {set + "/stay", set + "/run", set + "/attack", set + "/win", set + "/skill"});
  }
}

TEST_F(GeneratedContentTest, EffectsAndBoxesHaveTheNamesThePopupsPlay) {
  for (const char* name : {"effect6", "effect14", "effect31", "effect7"}) {
    expectSet(name, std::string("ss_effect/") + name + "/" + name + ".ssbp",
              {std::string(name) + "/effect"});
  }
  // From here on the animation names do not follow the set name, so they are spelled out. Both
  // drop sets even share the prefix ss_drop/.
  expectSet("burst", "ss_effect/burst/burst.ssbp", {"e038/hit"});
  expectSet("boss_alert", "ss_effect/boss_alert/boss_alert.ssbp", {"Animation/anime_1"});
  for (const char* name : {"ss_drop", "ss_drop_box"}) {
    expectSet(name, std::string("ss_effect/") + name + "/" + name + ".ssbp",
              {"ss_drop/box1", "ss_drop/box1_open"});
  }
}

TEST_F(GeneratedContentTest, GachaSetsRunPastTheFramesTheScreensWaitFor) {
  std::vector<std::string> balls, openings;
  for (int s = 1; s <= 5; ++s) {
    balls.push_back("ss_gacha/ball" + std::to_string(s));
    openings.push_back("ss_gacha/ball" + std::to_string(s) + "_open");
  }
  for (std::string folder : {"ss_effect/", "ss/gacha/"}) {
    // Both folders register under the same three set names. Removing the entries first makes each
    // pass check the files of its own folder and not what the previous pass registered.
    AnimationLibrary::getInstance().removeData("ss_gacha_start");
    AnimationLibrary::getInstance().removeData("ss_gacha_ball");
    AnimationLibrary::getInstance().removeData("ss_gacha_fin");
    expectSet("ss_gacha_start", folder + "ss_gacha_start/ss_gacha_start.ssbp", {"ss_gacha/start"},
              302);
    // The balls need just one frame each, while the start animation needs at least 302 and every
    // opening at least 102.
    expectSet("ss_gacha_ball", folder + "ss_gacha_ball/ss_gacha_ball.ssbp", balls);
    expectSet("ss_gacha_fin", folder + "ss_gacha_fin/ss_gacha_fin.ssbp", openings, 102);
  }
}

TEST_F(GeneratedContentTest, PicturesAndTheFontAreWhereTheGameLooks) {
  // The names below are relative to these folders, so btn_1.png is found as images/btn_1.png under
  // the generated root.
  engine::Files::getInstance().setSearchDirs({"images", "fonts"});
  for (const char* name :
       {"btn_1.png", "gacha/bg_gacha.png", "bg/bg_battle1.png", "tab_tab_gacha_on.png",
        "tab_tab_gacha_off.png", "gacha/rare6.png", "summons/summons5_1.png", "LOGOG_UG.TTF"}) {
    EXPECT_FALSE(engine::Files::getInstance().resolve(name).empty()) << name;
  }
  auto texture = engine::Textures::getInstance().load("bord_bar.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->widthInPixels(), 640);  // twice its 320-point width
}

}  // namespace
