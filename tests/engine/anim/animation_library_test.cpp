/*
 * Checks how the animation library registers data sets by name, finds them and lets them go.
 * Adding a set reads the animation file and looks for its sheet beside it; a fault in the file
 * leaves the library as it was, while an absent sheet only costs the pictures. Found sets are held
 * by shared pointer, so comparing pointers shows whether a set was kept or replaced.
 */
#include "engine/anim/AnimationLibrary.h"

#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/AnimationFile.h"

namespace {

using engine::anim::AnimationLibrary;

class AnimationLibraryTest : public AnimTest {
 protected:
  AnimationLibrary& manager() { return AnimationLibrary::getInstance(); }
};

TEST_F(AnimationLibraryTest, RegistersAFileWithItsSheetFromTheSameFolder) {
  ASSERT_TRUE(addSet("chara1", figure("chara1"), 128, 64));
  auto file = manager().find("chara1");
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file->findAnimation("chara1/walk"), nullptr);
  ASSERT_NE(file->texture, nullptr);
  EXPECT_EQ(file->texture->widthInPixels(), 128);
  EXPECT_EQ(file->imageFullPath, contentRoot() + "/ss/chara1/sheet.png");
  EXPECT_EQ(manager().pathOf("chara1"), "ss/chara1/chara1.ssbp");

  // The same path again is a no-op; the data set stays the very same.
  EXPECT_TRUE(manager().add("chara1", "ss/chara1/chara1.ssbp"));
  // Pointer equality: loading the file anew would give another object.
  EXPECT_EQ(manager().find("chara1"), file);
  EXPECT_EQ(manager().dataSetNames(), std::vector<std::string>{"chara1"});
}

TEST_F(AnimationLibraryTest, MissingAndDamagedFilesRegisterNothing) {
  EXPECT_FALSE(manager().add("chara9", "ss/chara9/chara9.ssbp"));
  EXPECT_TRUE(logContains("ss/chara9/chara9.ssbp for chara9 cannot be read"));

  // The file and its sheet both exist here; the frame count of 0 is what gets it refused.
  EXPECT_FALSE(addSet("chara2", "zentrel-anim 1\nimage sheet.png 1\nanimation x 0 30\n"));
  EXPECT_TRUE(logContains("for chara2 is damaged: line 3: bad frame count"));
  EXPECT_FALSE(manager().hasData("chara2"));
  EXPECT_TRUE(manager().dataSetNames().empty());
}

TEST_F(AnimationLibraryTest, AFailedReplacementKeepsTheDataSetThatWasThere) {
  ASSERT_TRUE(addSet("chara1", figure("chara1")));
  auto before = manager().find("chara1");
  writeContent("other/broken.ssbp", "garbage\n");
  // The same name with another path asks for a replacement, which must be read successfully before
  // the old set gives way.
  EXPECT_FALSE(manager().add("chara1", "other/broken.ssbp"));
  EXPECT_EQ(manager().find("chara1"), before);
  EXPECT_EQ(manager().pathOf("chara1"), "ss/chara1/chara1.ssbp");
}

TEST_F(AnimationLibraryTest, CellsMustFitTheSheetThatWasFound) {
  // The figure's cell is 40 × 60 pixels.
  EXPECT_FALSE(addSet("chara3", figure("chara3"), 40, 59));
  EXPECT_TRUE(logContains("cell body lies outside the sheet"));
  // An exact fit is allowed: the cell starts at 0, 0 and ends at 40, 60. One pixel less in height
  // is refused above.
  EXPECT_TRUE(addSet("chara4", figure("chara4"), 40, 60));
}

TEST_F(AnimationLibraryTest, AMissingSheetKeepsTheTimingWithoutPictures) {
  // A sheet width of 0 makes addSet write no sheet, yet the set must still register.
  ASSERT_TRUE(addSet("chara5", figure("chara5"), 0));
  auto file = manager().find("chara5");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->texture, nullptr);
  EXPECT_NE(file->findAnimation("chara5/walk"), nullptr);
  EXPECT_TRUE(logContains("plays without pictures"));
}

TEST_F(AnimationLibraryTest, RemovedDataStaysWithWhoeverHoldsIt) {
  ASSERT_TRUE(addSet("chara1", figure("chara1")));
  ASSERT_TRUE(addSet("chara2", figure("chara2")));
  auto held = manager().find("chara1");
  // Gives up the library's share only; the pointer taken above keeps the data alive.
  manager().removeData("chara1");
  EXPECT_FALSE(manager().hasData("chara1"));
  EXPECT_EQ(manager().dataSetNames(), std::vector<std::string>{"chara2"});
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held->findAnimation("chara1/walk"), nullptr);
}

}  // namespace
