// A file of the player's that exists but cannot be read is no damage: the
// start stops with the file and the error, nothing is moved, rebuilt or
// written, and once the file can be read again the player has everything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SavesFixture.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "frame/SaveFile.h"
#include "frame/UserDefaultKeys.h"
#include "host/DesktopHost.h"
#include "state/AppData.h"

namespace {

namespace fs = std::filesystem;

class UnreadableTest : public SavesTest {
 protected:
  void SetUp() override {
    SavesTest::SetUp();
    usePackagedContent();
  }

  // A played first start: gold spent, the run counted, the user id drawn.
  void playFirstStart() {
    DesktopHost::install();
    ASSERT_FALSE(startAll().stopped);
    AppData::getInstance().addCoin(777);
    SaveFile::flushAll();
    engine::UserDefault::getInstance().flush();
    restart();
    DesktopHost::install();
  }
};

TEST_F(UnreadableTest, AFileThatCannotBeReadStopsTheStartAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::string relative;
  };
  const Case cases[] = {
      {"a save", "ztmaster/user_master.plist"},
      {"a list save", "ztmaster/chara_master.plist"},
      {"the user defaults", "UserDefault.plist"},
      {"the user id", "host/user_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    fs::remove_all(writable());
    fs::create_directories(writable());
    playFirstStart();
    const std::string path = writable() + c.relative;
    const std::string kept = readFile(path);
    const std::string coin = coinOnDisk();
    // A folder where the file belongs: an I/O error that root meets too.
    fs::remove(path);
    fs::create_directories(path + "/inside");
    const auto before = snapshot();

    StartUpResult result = startAll();
    EXPECT_TRUE(result.stopped);
    EXPECT_NE(result.failure.find(path), std::string::npos) << result.failure;
    EXPECT_NE(result.failure.find("not a regular file"), std::string::npos) << result.failure;
    ASSERT_FALSE(DesktopHost::getInstance().alerts().empty());
    EXPECT_EQ(DesktopHost::getInstance().alerts().back().title, "エラー");
    // Later writes of this process are refused too.
    AppData::getInstance().addCoin(1);
    SaveFile::flushAll();
    engine::UserDefault::getInstance().flush();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(filesNamed(".damaged").empty());

    fs::remove_all(path);
    writeFile(path, kept);
    restart();
    DesktopHost::install();
    EXPECT_FALSE(startAll().stopped);
    EXPECT_EQ(AppData::getInstance().getCoin().toString(), coin);
    EXPECT_EQ(engine::UserDefault::getInstance().getDouble(UserDefaultKeys::kRunningCount), 2.0);
  }
}

TEST_F(UnreadableTest, ASaveWithoutReadPermissionIsNotRebuilt) {
  playFirstStart();
  const std::string path = savePath("user_master.plist");
  const std::string coin = coinOnDisk();
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  if (access(path.c_str(), R_OK) == 0) {
    chmod(path.c_str(), 0644);
    GTEST_SKIP() << "running with permissions that ignore file modes";
  }
  StartUpResult result = startAll();
  chmod(path.c_str(), 0644);
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.failure.find("Permission denied"), std::string::npos) << result.failure;
  EXPECT_EQ(coinOnDisk(), coin);
  EXPECT_TRUE(filesNamed(".damaged").empty());
}

}  // namespace
