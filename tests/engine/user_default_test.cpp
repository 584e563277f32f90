/*
 * Exercises the UserDefault key-value store against a real file in the test's writable folder.
 * Most tests set values, flush, then restart, which destroys the singletons, so that whatever is
 * read next must have come from disk. The failure cases swap in a write that stops before its
 * rename, a truncated file or a folder that refuses new entries, and check both the flush result
 * and what is left in the folder.
 */
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestEnvironment.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "frame/TestReset.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

class UserDefaultTest : public GameTest {
 protected:
  // Looked up on each call instead of being kept: a restart destroys the singleton, and a stored
  // reference would dangle.
  UserDefault& defaults() { return UserDefault::getInstance(); }
  std::string file() const { return writable() + "UserDefault.plist"; }

  // A new process: every singleton gone, the test's folders set again.
  void restart() { restartOnSameFiles(); }
};

TEST_F(UserDefaultTest, FlushedValuesSurviveARestartWithTheirKinds) {
  EXPECT_EQ(defaults().path(), file());
  defaults().setInt("ZT_SELECT_GLOBAL_MENU", 2);
  // A whole number on purpose: written as 3 it could come back as an Integer, which the kind check
  // at the end would catch.
  defaults().setDouble("ZT_RUNNING_COUNT", 3.0);
  defaults().setBool("sound_on", true);
  // Thirty digits do not fit in 64 bits, so this value survives only if it is kept as text
  // throughout.
  defaults().setString("ZT_MOVIE_REWORD_COIN_BASE", "123456789012345678901234567890");
  defaults().setString("name", "ゆうしゃ");
  defaults().setInt("removed", 7);
  defaults().erase("removed");
  ASSERT_TRUE(defaults().flush());

  restart();
  EXPECT_EQ(defaults().getInt("ZT_SELECT_GLOBAL_MENU"), 2);
  EXPECT_EQ(defaults().getDouble("ZT_RUNNING_COUNT"), 3.0);
  EXPECT_TRUE(defaults().getBool("sound_on"));
  EXPECT_EQ(defaults().getString("ZT_MOVIE_REWORD_COIN_BASE"), "123456789012345678901234567890");
  EXPECT_EQ(defaults().getString("name"), "ゆうしゃ");
  EXPECT_FALSE(defaults().hasKey("removed"));

  // The file keeps each value's kind.
  auto read = engine::Files::getInstance().readValueMap(file());
  // Stops the test here on a failed read, since at() below would throw on an empty map.
  ASSERT_EQ(read.status, engine::ReadStatus::Ok);
  EXPECT_EQ(read.map.at("ZT_RUNNING_COUNT").kind(), engine::Value::Type::Double);
  EXPECT_EQ(read.map.at("ZT_SELECT_GLOBAL_MENU").kind(), engine::Value::Type::Integer);
  EXPECT_EQ(read.map.at("sound_on").kind(), engine::Value::Type::Boolean);
}

TEST_F(UserDefaultTest, MissingKeysGiveTheFallbackAndOtherKindsConvert) {
  EXPECT_EQ(defaults().getInt("none", 5), 5);
  EXPECT_EQ(defaults().getDouble("none", 1.5), 1.5);
  EXPECT_TRUE(defaults().getBool("none", true));
  EXPECT_EQ(defaults().getString("none", "fallback"), "fallback");
  EXPECT_FALSE(defaults().hasKey("none"));

  // These keys exist with another kind, so they are converted and the fallback is not used:
  // "42abc" gives its leading 42 rather than 5, 2.5 is cut to 2, and "0" reads as false although
  // the fallback is true.
  defaults().setString("text", "42abc");
  defaults().setDouble("count", 2.5);
  defaults().setString("off", "0");
  EXPECT_EQ(defaults().getInt("text", 5), 42);
  EXPECT_EQ(defaults().getInt("count"), 2);
  EXPECT_FALSE(defaults().getBool("off", true));
  EXPECT_EQ(defaults().getString("count"), "2.5000000000000000");
}

TEST_F(UserDefaultTest, SettersChangeMemoryUntilFlush) {
  defaults().setInt("LoginBonusNum", 3);
  EXPECT_FALSE(fs::exists(file()));
  // Restarting without a flush drops the value, as it was held only in memory.
  restart();
  EXPECT_FALSE(defaults().hasKey("LoginBonusNum"));
}

TEST_F(UserDefaultTest, FlushWritesOnlyChangesAndRetriesAFailedWrite) {
  defaults().setInt("RankingNow", 10);
  ASSERT_TRUE(defaults().flush());

  // With every write failing, an unchanged store still flushes: nothing to write.
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::CrashBeforeRename);
  EXPECT_TRUE(defaults().flush());
  defaults().setInt("RankingNow", 11);
  // A failed flush must leave the change marked as unsaved; otherwise the next flush would find
  // nothing to write and 11 would be lost.
  EXPECT_FALSE(defaults().flush());
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::None);
  EXPECT_TRUE(defaults().flush());  // the failed change is written now

  restart();
  // Reading 11 rather than 10 shows that the retry reached the disk.
  EXPECT_EQ(defaults().getInt("RankingNow"), 11);
  // The temporary file of the simulated crash is cleared at load.
  for (const auto& entry : fs::directory_iterator(writable())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
  }
}

// Loading values must not count as changing them. Writes are made to fail after the read, so a
// flush can succeed only if it does not try to write.
TEST_F(UserDefaultTest, UnchangedStoreReadFromDiskIsNotRewritten) {
  defaults().setInt("LoginBonusDate", 20240101);
  ASSERT_TRUE(defaults().flush());
  restart();
  EXPECT_EQ(defaults().getInt("LoginBonusDate"), 20240101);
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::CrashBeforeRename);
  EXPECT_TRUE(defaults().flush());
}

// A file that cannot be parsed is renamed, not deleted, and a name already in use gets "-1" added
// so that the older damaged file survives.
TEST_F(UserDefaultTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  const std::string aside = file() + ".damaged-1700000000";
  struct Case {
    const char* what;
    bool asideTaken;
    std::string expectedAside;
  };
  const Case cases[] = {
      {"free name", false, aside},
      {"name taken", true, aside + "-1"},
  };
  for (const Case& c : cases) {
    // The restart comes before the files are replaced because the store is loaded at the first
    // defaults() call after it. That call is the getDouble below, which is why the log lines are
    // counted just before it.
    restart();
    for (const auto& entry : fs::directory_iterator(writable()))
      fs::remove(entry.path());
    writeFile(file(), "<plist><dict><key>ZT_RUNNING_COUNT</key>");
    if (c.asideTaken) writeFile(aside, "an older damaged file");
    size_t logsBefore = logLines().size();

    // The key's name does appear in the truncated file, yet the fallback comes back: nothing is
    // salvaged from a damaged file.
    EXPECT_EQ(defaults().getDouble("ZT_RUNNING_COUNT", -1.0), -1.0) << c.what;
    EXPECT_EQ(logLines().size(), logsBefore + 1) << c.what;
    EXPECT_FALSE(fs::exists(file())) << c.what;
    EXPECT_EQ(readFile(c.expectedAside), "<plist><dict><key>ZT_RUNNING_COUNT</key>") << c.what;
    if (c.asideTaken) {
      EXPECT_EQ(readFile(aside), "an older damaged file");
    }

    // With the damaged file out of the way, the store must save and load normally again.
    defaults().setDouble("ZT_RUNNING_COUNT", 1.0);
    ASSERT_TRUE(defaults().flush()) << c.what;
    restart();
    EXPECT_EQ(defaults().getDouble("ZT_RUNNING_COUNT"), 1.0) << c.what;
  }
}

TEST_F(UserDefaultTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
  // A folder that refuses new entries stands in for a rename that fails.
  std::string locked = root() + "/locked/";
  writeFile(locked + "UserDefault.plist", "garbage");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Some users, such as root, can write whatever the folder's mode says, and then the rename would
  // not fail. The mode is put back before skipping so that the folder can be cleaned up.
  if (access(locked.c_str(), W_OK) == 0) {
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "running with permissions that ignore folder modes";
  }
  // The reset goes first, so that the next defaults() call builds a new store that loads from the
  // locked folder.
  resetGameForTesting();
  engine::Files::getInstance().setWritableDir(locked);
  defaults().setInt("ZT_RUNNING_COUNT", 1);
  EXPECT_FALSE(defaults().flush());
  // Even once the folder could be written, this run keeps its hands off.
  fs::permissions(locked, fs::perms::owner_all);
  // The refusal is remembered from load time, so it holds although a write would now be possible.
  EXPECT_FALSE(defaults().flush());
  EXPECT_EQ(readFile(locked + "UserDefault.plist"), "garbage");
  EXPECT_TRUE(logContains("cannot be moved aside"));
}

}  // namespace
