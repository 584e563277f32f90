// What the main scene decides one second after it is shown: the review
// request on the third start, the version-up present after an update from
// an old version, the login present when one is due.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/UserDefault.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/battle/MainSceneFixture.h"
#include "tutorial/TutorialData.h"

namespace {

struct PromptCase {
  const char* name;
  double startsBefore;  // completed starts before this one
  const char* version;  // the recorded application version
  bool tutorialsDone;   // no tutorial page pending
  bool review, versionUp, login;
};

const PromptCase kPromptCases[] = {
    {"ThirdStart", 2, "1.0.6", false, true, false, false},
    {"SecondStart", 1, "1.0.6", false, false, false, false},
    {"UpdateFromAnOldVersion", 5, "1.0.5", false, false, true, false},
    {"NoVersionRecordedYet", 5, "", false, false, true, false},
    {"TutorialsDone", 5, "2.0.0", true, false, false, true},
};

class MainScenePromptsTest : public MainSceneFixture,
                             public ::testing::WithParamInterface<PromptCase> {};

TEST_P(MainScenePromptsTest, AreDecidedASecondAfterEntering) {
  const PromptCase& c = GetParam();
  engine::UserDefault& defaults = engine::UserDefault::getInstance();
  defaults.setDouble(UserDefaultKeys::kRunningCount, c.startsBefore);
  defaults.setString(UserDefaultKeys::kCurrentAppVersion, c.version);
  startStores();
  if (c.tutorialsDone) {
    for (int page = TutorialData::getInstance().getNextTutorial(); page != 0;
         page = TutorialData::getInstance().getNextTutorial())
      TutorialData::getInstance().saveShowEnded(page);
  }
  showMainScene();
  step(0.9);
  EXPECT_FALSE(logged("prompt:"));
  step(0.2);
  EXPECT_EQ(logged("review request is due"), c.review);
  EXPECT_EQ(logged("version-up present is due"), c.versionUp);
  EXPECT_EQ(logged("login present for day 0 is due"), c.login);
  EXPECT_EQ(defaults.getString(UserDefaultKeys::kCurrentAppVersion), ZTNative::getVersionString());
}

INSTANTIATE_TEST_SUITE_P(Prompts, MainScenePromptsTest, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
