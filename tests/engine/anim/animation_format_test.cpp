/*
 * Checks the text format of animation files: reading, writing, posing between keys and refusing
 * damaged input. The parser returns either a file or an error text, so tests confirm the file
 * before they look into it. The writer signals refusal by an empty string and gives the reason
 * through its error pointer. One good sample serves both the reading and the round-trip test,
 * while the damaged texts grow from a short valid beginning.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationReader.h"
#include "engine/anim/AnimationWriter.h"

namespace {

using namespace engine::anim;

// Besides the directives it holds a comment, a blank line, CRLF endings and a tab between fields,
// all of which the reader must accept.
const char* const kGood =
    "zentrel-anim 1\n"
    "# comment\n"
    "\r\n"
    "image sheet.png 1\n"
    "cell body 0 0 80 120 40 120\n"
    "cell head 80 0 64 64 32 64\n"
    "animation chara1/stay 30 30\n"
    "part body body\n"
    "key 0 0 0 0 1 1 255\n"
    "part head head\n"
    "key 0 0 110 0 1 1 255\r\n"
    "key 15\t0 116 -12.5 1.5 0.5 128\n"
    "key 29 0 110 0 1 1 255\n";

TEST(AnimationFormatTest, ReadsEveryField) {
  ParseResult result = parseAnimationFile(kGood);
  // Later lines dereference the file, so a failed parse has to end the test here.
  ASSERT_TRUE(result.file) << result.error;
  const AnimationFile& file = *result.file;
  EXPECT_EQ(file.image, "sheet.png");
  EXPECT_EQ(file.density, 1.0f);
  ASSERT_EQ(file.cells.size(), 2u);
  // The first four numbers of a cell line are x, y, width and height; the last two are the pivot
  // within the cell.
  EXPECT_EQ(file.cells[1].rect, engine::Rect(80, 0, 64, 64));
  EXPECT_EQ(file.cells[1].pivot, engine::Point(32, 64));
  const Animation* stay = file.findAnimation("chara1/stay");
  ASSERT_NE(stay, nullptr);
  EXPECT_EQ(stay->frameCount, 30);
  ASSERT_EQ(stay->parts.size(), 2u);
  // A part stores its cell as an index in order of definition: head is the second cell, hence 1.
  EXPECT_EQ(stay->parts[1].cell, 1);
  ASSERT_EQ(stay->parts[1].keys.size(), 3u);
  // The fields of a key line are frame, x, y, rotation, scale x, scale y and opacity.
  const Key& middle = stay->parts[1].keys[1];
  EXPECT_EQ(middle.frame, 15);
  // Exact comparison works because -12.5, 1.5 and 0.5 have exact binary forms.
  EXPECT_EQ(middle.pose.rotation, -12.5f);
  EXPECT_EQ(middle.pose.scale, engine::Point(1.5f, 0.5f));
  EXPECT_EQ(middle.pose.opacity, 128.0f);
  EXPECT_EQ(file.findAnimation("chara1/run"), nullptr);
}

TEST(AnimationFormatTest, WrittenFilesReadBackTheSame) {
  ParseResult first = parseAnimationFile(kGood);
  ASSERT_TRUE(first.file);
  first.file->cells[0].pivot = {0.1f, 1e-7f};  // numbers that need every digit
  std::string error;
  std::string text = writeAnimationFile(*first.file, &error);
  ASSERT_FALSE(text.empty()) << error;
  ParseResult second = parseAnimationFile(text);
  ASSERT_TRUE(second.file) << second.error;
  // Comparing the texts covers everything the writer puts out; the values below are checked as
  // well, since a loss on the first write would repeat unnoticed.
  EXPECT_EQ(writeAnimationFile(*second.file, nullptr), text);
  EXPECT_EQ(second.file->cells[0].pivot, engine::Point(0.1f, 1e-7f));
  EXPECT_EQ(second.file->animations[0].parts[1].keys[1].pose.rotation, -12.5f);
}

TEST(AnimationFormatTest, TheWriterRefusesAnInconsistentFile) {
  AnimationFile file;
  file.image = "sheet.png";
  file.cells.push_back(Cell{"c", engine::Rect(0, 0, 8, 8), {}});
  Animation animation;
  animation.name = "a/b";
  // Frames count from 0, so the last valid one is 4 and a key at 5 is just past the end.
  animation.frameCount = 5;
  animation.parts.push_back(Part{"p", 0, {Key{0, {}}, Key{5, {}}}});  // key after the last frame
  file.animations.push_back(animation);
  std::string error;
  EXPECT_EQ(writeAnimationFile(file, &error), "");
  EXPECT_NE(error.find("after the last frame"), std::string::npos) << error;
}

TEST(AnimationFormatTest, PosesInterpolateBetweenKeysAndHoldOutside) {
  // The keys are four frames apart. Frame 3 is a quarter of the way: x = 40 / 4 = 10, rotation
  // 22.5, scale 1 + 2 / 4 = 1.5, opacity 50. Frame 5.5 is 3.5 / 4 = 0.875 of the way, which gives
  // x = 35. Frames 0 and 100 lie outside and take the nearest key unchanged.
  Part part{"p", 0, {Key{2, {{0, 0}, 0, {1, 1}, 0}}, Key{6, {{40, -8}, 90, {3, 1}, 200}}}};
  struct Case {
    float frame;
    float x, rotation, scaleX, opacity;
  };
  for (const Case& c :
       {Case{0, 0, 0, 1, 0}, Case{2, 0, 0, 1, 0}, Case{3, 10, 22.5f, 1.5f, 50},
        Case{5.5f, 35, 78.75f, 2.75f, 175}, Case{6, 40, 90, 3, 200}, Case{100, 40, 90, 3, 200}}) {
    SCOPED_TRACE(c.frame);
    Pose pose = part.poseAt(c.frame);
    EXPECT_FLOAT_EQ(pose.position.x, c.x);
    EXPECT_FLOAT_EQ(pose.rotation, c.rotation);
    EXPECT_FLOAT_EQ(pose.scale.x, c.scaleX);
    EXPECT_FLOAT_EQ(pose.opacity, c.opacity);
  }
}

// Each damaged text is the good file with one line changed; the fault must
// be found, and reported with the line it is on where there is one.
TEST(AnimationFormatTest, DamagedFilesAreRefusedWithTheReason) {
  const std::string head = "zentrel-anim 1\nimage sheet.png 1\ncell c 0 0 8 8 4 4\n";
  // Leaves a part open without keys: valid once a key line follows, a fault if nothing does.
  const std::string anim = "animation a/b 10 30\npart p c\n";
  struct Case {
    std::string text;
    std::string fault;
  };
  // Each fault is a fragment of the error text. The NUL case passes its length, 21, because a
  // plain literal would end at the NUL. The last case is a single byte over the size limit, and
  // being all "#" it would otherwise read as a comment.
  const Case cases[] = {
      {"", "empty file"},
      {"# only a comment\n", "empty file"},
      {"PNG 1\n", "line 1: not an animation file"},
      {"zentrel-anim 2\n", "unsupported version 2"},
      {"zentrel-anim 1\ncell c 0 0 8 8 4 4\n", "no image line"},
      {head + "image other.png 1\n", "line 4: a second image line"},
      {"zentrel-anim 1\nimage ../up.png 1\n", "leaves the file's folder"},
      {"zentrel-anim 1\nimage /etc/passwd 1\n", "leaves the file's folder"},
      {"zentrel-anim 1\nimage sheet.png 0\n", "bad density"},
      {head + "sprite x\n", "line 4: unknown directive \"sprite\""},
      {head + "cell d 0 0 8\n", "cell wants 7 fields"},
      {head + "cell c 8 0 8 8 4 4\n", "cell c is defined twice"},
      {head + "cell d 0 0 0 8 0 0\n", "bad rectangle"},
      {head + "cell d 0 0 8 8 nan 0\n", "bad number in cell d"},
      {head + "cell d 0 0 8 8 1e99 0\n", "bad number in cell d"},
      {head + "part p c\n", "a part before any animation"},
      {head + "animation a/b 0 30\n", "bad frame count"},
      {head + "animation a/b 10 0\n", "bad frame rate"},
      {head + "animation a/b 10x 30\n", "bad number in animation"},
      {head + "animation a/b 10 30\nanimation a/b 5 30\n", "a/b is defined twice"},
      {head + "animation a/b 10 30\npart p nope\n", "names an unknown cell"},
      {head + "animation a/b 10 30\nkey 0 0 0 0 1 1 255\n", "a key before any part"},
      {head + anim, "no keys"},
      {head + anim + "key 0 0 0 0 1 1\n", "key wants 7 fields"},
      {head + anim + "key 3 0 0 0 1 1 255\nkey 3 0 0 0 1 1 255\n", "increasing frame order"},
      {head + anim + "key 10 0 0 0 1 1 255\n", "after the last frame"},
      {head + anim + "key -1 0 0 0 1 1 255\n", "before the first frame"},
      {head + anim + "key 0 0 0 0 1 1 256\n", "opacity is outside"},
      {head + anim + "key 0 0 inf 0 1 1 255\n", "bad number in a key"},
      {head + anim + std::string("key 0 0 0 0 1 1 255\0\n", 21), "a NUL byte"},
      {std::string(kMaxAnimationFileBytes + 1, '#'), "too large"},
  };
  for (const Case& c : cases) {
    // Cut short because the oversized case would flood the test output.
    SCOPED_TRACE(c.text.substr(0, 200));
    ParseResult result = parseAnimationFile(c.text);
    // A refused text must yield no file at all, not one filled up to the fault.
    EXPECT_EQ(result.file, nullptr);
    EXPECT_NE(result.error.find(c.fault), std::string::npos) << result.error;
  }
}

}  // namespace
