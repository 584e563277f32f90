/*
 * Checks that an atomic write leaves either the complete new file or the untouched old one, and no
 * stray files after success or an ordinary failure. The tests write through
 * engine::writeFileAtomically, directly or by way of Files::writeValueMap, then compare the whole
 * writable folder with the names they expect. A fault switch stops a write just before its rename,
 * which is the one case here where a temporary stays behind. Such leftovers are named after their
 * target plus .tmp. and a suffix, and removeStaleTemporaries clears them for one target at a time.
 */
#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/Files.h"
#include "engine/core/Plist.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicWriteFault;

class AtomicFileTest : public GameTest {
 protected:
  // Names in the writable folder, sorted.
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(writable())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> temporariesOf(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& n : folderNames()) {
      // The prefix ends in a dot, so save.plist.tmp does not count as a temporary of save.plist
      // but save.plist.tmp.a1B2c3 does. Full paths are returned, ready for readFile.
      if (n.rfind(name + ".tmp.", 0) == 0) found.push_back(writable() + n);
    }
    return found;
  }
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNoTemporaries) {
  std::string path = writable() + "save.plist";
  ASSERT_TRUE(engine::writeFileAtomically(path, "first"));
  EXPECT_EQ(readFile(path), "first");
  // The explicit length of 7 keeps the zero byte and what follows it. Without it the string would
  // end after "sec" and the test would not cover binary content.
  ASSERT_TRUE(engine::writeFileAtomically(path, std::string("sec\0ond", 7)));
  EXPECT_EQ(readFile(path), std::string("sec\0ond", 7));
  ASSERT_TRUE(engine::writeFileAtomically(path, ""));
  EXPECT_EQ(readFile(path), "");
  EXPECT_EQ(folderNames(), std::vector<std::string>{"save.plist"});
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
  std::string path = writable() + "settings.plist";
  writeFile(path, "old");
  // 0640 differs from the 0600 of a private temporary and from the 0644 a new file gets under
  // umask 022, so the mode seen afterwards must come from the replaced file.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(engine::writeFileAtomically(path, "new"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, CrashBeforeRenameKeepsTheOldFileAndLeavesTheTemporary) {
  auto& files = engine::Files::getInstance();
  std::string path = writable() + "user_master.plist";
  engine::ValueMap old{{"coin", engine::Value("100")}};
  ASSERT_TRUE(files.writeValueMap(old, path));

  // From here a write prepares its temporary but stops before the rename, so the call must report
  // false and log while the old map stays readable.
  engine::setAtomicWriteFaultForTesting(AtomicWriteFault::CrashBeforeRename);
  engine::ValueMap next{{"coin", engine::Value("999")}};
  EXPECT_FALSE(files.writeValueMap(next, path));
  EXPECT_FALSE(logLines().empty());

  engine::ValueMapRead read = files.readValueMap(path);
  EXPECT_EQ(read.status, engine::ReadStatus::Ok);
  EXPECT_EQ(read.map, old);
  std::vector<std::string> temporaries = temporariesOf("user_master.plist");
  ASSERT_EQ(temporaries.size(), 1u);
  // The leftover holds the whole new content: the rename comes only after everything has been
  // written.
  EXPECT_EQ(readFile(temporaries[0]), engine::plist::serialize(next));

  engine::setAtomicWriteFaultForTesting(AtomicWriteFault::None);
  // The retry must work although the temporary of the failed attempt is still in the folder.
  ASSERT_TRUE(files.writeValueMap(next, path));
  EXPECT_EQ(files.readValueMap(path).map, next);
}

TEST_F(AtomicFileTest, RemoveStaleTemporariesTouchesOnlyThatFilesLeftovers) {
  std::string path = writable() + "save.plist";
  writeFile(path, "kept");
  writeFile(path + ".tmp.a1B2c3", "left by a crash");
  writeFile(path + ".tmp.zzzzzz", "another");
  writeFile(writable() + "other.plist.tmp.a1B2c3", "someone else's");
  writeFile(writable() + "save.plist.tmp", "no suffix");
  writeFile(writable() + "save.plist.bak", "backup");
  // This name fits the pattern, with a six-character suffix like the real leftovers, but it is a
  // folder and must survive.
  fs::create_directories(path + ".tmp.folder");

  engine::removeStaleTemporaries(path);
  EXPECT_EQ(folderNames(),
            (std::vector<std::string>{"other.plist.tmp.a1B2c3", "save.plist", "save.plist.bak",
                                      "save.plist.tmp", "save.plist.tmp.folder"}));
  EXPECT_EQ(readFile(path), "kept");
}

TEST_F(AtomicFileTest, FailuresReportFalseAndLeaveNothingBehind) {
  fs::create_directories(writable() + "occupied");
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing folder", writable() + "no/such/folder/save.plist"},
      {"target is a folder", writable() + "occupied"},
      {"empty path", ""},
      {"path naming a folder", writable() + "occupied/"},
  };
  for (const Case& c : cases) {
    size_t logsBefore = logLines().size();
    EXPECT_FALSE(engine::writeFileAtomically(c.path, "data")) << c.what;
    // Exactly one log line per failure: neither silence nor a second report of the same error.
    EXPECT_EQ(logLines().size(), logsBefore + 1) << c.what;
  }
  // The list also shows that the missing parents no/such/folder were not created on the way.
  EXPECT_EQ(folderNames(), std::vector<std::string>{"occupied"});
  EXPECT_TRUE(fs::is_empty(writable() + "occupied"));
}

}  // namespace
