// The simulated crash of the file layer: after the allowed operations nothing
// more reaches the disk, while reads go on working.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"

namespace {

namespace fs = std::filesystem;

class FileCrashTest : public GameTest {
 protected:
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(writable()))
      names.push_back(entry.path().filename().string());
    // Sorted so that two snapshots of the folder compare equal whatever order the iteration gives.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileCrashTest, AfterTheAllowedOperationsNothingMoreReachesTheDisk) {
  auto& files = engine::Files::getInstance();
  std::string a = writable() + "a.plist";
  std::string b = writable() + "b.plist";
  // Two operations may succeed: the write of a and its rename to b. The failed rename between them
  // uses up nothing, and the crash counts as happened only once a further operation is refused,
  // not when the allowance reaches zero.
  engine::setFileCrashAfterForTesting(2);
  ASSERT_TRUE(engine::writeFileAtomically(a, "one"));
  // An operation that fails on its own does not count.
  EXPECT_FALSE(files.renameFile(writable() + "missing", b));
  ASSERT_TRUE(files.renameFile(a, b));
  EXPECT_FALSE(engine::fileCrashHappenedForTesting());

  writeFile(b + ".tmp.Ab12Cd", "left by an earlier crash");
  // The snapshot is taken with the leftover in place, so the comparison below also proves that
  // removeStaleTemporaries deleted nothing.
  const std::vector<std::string> before = folderNames();
  EXPECT_FALSE(engine::writeFileAtomically(b, "two"));
  EXPECT_FALSE(engine::writeFileAtomically(a, "new"));
  EXPECT_FALSE(files.renameFile(b, a));
  EXPECT_FALSE(files.removeFile(b));
  EXPECT_FALSE(files.makeDirs(writable() + "folder"));
  engine::removeStaleTemporaries(b);
  EXPECT_TRUE(engine::fileCrashHappenedForTesting());
  EXPECT_EQ(folderNames(), before);
  // The content is that of the file first written as a, since the later write of "two" was
  // refused.
  EXPECT_EQ(files.readText(b), "one");

  // Lifting the crash makes removal and writing work again within the same test.
  engine::clearFileCrashForTesting();
  EXPECT_TRUE(files.removeFile(b));
  EXPECT_TRUE(engine::writeFileAtomically(a, "again"));
}

TEST_F(FileCrashTest, ANewWorldStartsWithoutTheCrash) {
  // An allowance of zero refuses the very first operation.
  engine::setFileCrashAfterForTesting(0);
  EXPECT_FALSE(engine::writeFileAtomically(writable() + "a.plist", "x"));
  // The restart keeps the files but must drop the simulated crash, or it would carry over into the
  // next world.
  restartOnSameFiles();
  EXPECT_TRUE(engine::writeFileAtomically(writable() + "a.plist", "x"));
  EXPECT_FALSE(engine::fileCrashHappenedForTesting());
}

}  // namespace
