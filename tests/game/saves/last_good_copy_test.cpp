// Every save and the user defaults keep their previous generation as a last
// good copy: a damaged file is set aside and the copy restored; only when
// both are damaged does the store rebuild.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SavesFixture.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Plist.h"
#include "engine/core/UserDefault.h"
#include "frame/SaveBatch.h"
#include "frame/SaveFile.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

namespace fs = std::filesystem;

class LastGoodCopyTest : public SavesTest {
 protected:
  void SetUp() override {
    SavesTest::SetUp();
    writeSmallTables();
  }
  // Two generations of the game state on disk: 10000000000 + 5, then + 6.
  void twoGenerations() {
    startSmall();
    AppData::getInstance().addCoin(5);
    AppData::getInstance().addCoin(1);
    restart();
  }
  static std::string coin() { return AppData::getInstance().getCoin().toString(); }
  std::string master() const { return savePath("user_master.plist"); }
};

TEST_F(LastGoodCopyTest, EachWriteKeepsTheFileItReplaces) {
  std::string path = writable() + "doc";
  engine::AtomicWriteOptions keep;
  keep.keepPrevious = true;
  ASSERT_TRUE(engine::writeFileAtomically(path, "one", keep).ok);
  EXPECT_FALSE(fs::exists(path + ".prev"));
  ASSERT_TRUE(engine::writeFileAtomically(path, "two", keep).ok);
  ASSERT_TRUE(engine::writeFileAtomically(path, "three", keep).ok);
  EXPECT_EQ(readFile(path), "three");
  EXPECT_EQ(readFile(path + ".prev"), "two");
  // A process that died between making the copy and replacing the file left
  // the copy as a second name of the file itself.
  fs::remove(path + ".prev");
  fs::create_hard_link(path, path + ".prev");
  ASSERT_TRUE(engine::writeFileAtomically(path, "four", keep).ok);
  EXPECT_EQ(readFile(path + ".prev"), "three");
  EXPECT_TRUE(filesNamed(".tmp.").empty());
  // A link left by a process killed while making the copy is cleaned up.
  writeFile(path + ".prev.tmp.4242-1", "two");
  engine::removeStaleTemporaries(path);
  EXPECT_TRUE(filesNamed(".tmp.").empty());
}

TEST_F(LastGoodCopyTest, ADamagedSaveIsSetAsideAndItsLastGoodCopyRestored) {
  struct Case {
    const char* what;
    bool damageCopy;
    std::string coin;
  };
  const Case cases[] = {
      {"save damaged", false, "10000000005"},
      {"save and copy damaged", true, "10000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    fs::remove_all(saveDir());
    twoGenerations();
    writeFile(master(), "<plist><dict><key>coin</key>");
    if (c.damageCopy) writeFile(master() + ".prev", "\x89PNG");
    size_t logs = logLines().size();

    startSmall();
    EXPECT_EQ(coin(), c.coin);
    EXPECT_EQ(logLines().size(), logs + 1);
    EXPECT_TRUE(logContains(c.damageCopy ? "last good copy is damaged too" : "restored from"));
    EXPECT_EQ(filesNamed("user_master.plist.damaged-").size(), 1u);
    EXPECT_EQ(filesNamed("user_master.plist.prev.damaged-").size(), c.damageCopy ? 1u : 0u);
    // The restored or rebuilt document is on disk again.
    EXPECT_EQ(coinOnDisk(), c.coin);
  }
}

TEST_F(LastGoodCopyTest, TheUserDefaultsKeepTheirCopyTheSameWay) {
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setInt("LoginBonusDate", 20240101);
  ASSERT_TRUE(defaults.flush());
  defaults.setInt("LoginBonusDate", 20240102);
  ASSERT_TRUE(defaults.flush());
  writeFile(defaults.path(), "garbage");
  restart();
  EXPECT_EQ(engine::UserDefault::getInstance().getInt("LoginBonusDate"), 20240101);
  EXPECT_TRUE(logContains("restored from its last good copy"));
  EXPECT_EQ(filesNamed("UserDefault.plist.damaged-").size(), 1u);
}

TEST_F(LastGoodCopyTest, ABatchMovingItsDocumentsInPlaceKeepsTheCopiesToo) {
  twoGenerations();
  startSmall();
  {
    SaveBatch batch("test");
    AppData::getInstance().addCoin(4);
    ShopData::getInstance().save();
    ASSERT_TRUE(batch.commit());
  }
  EXPECT_EQ(coinOnDisk(), "10000000010");
  auto copy = engine::plist::parse(readFile(master() + ".prev"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(engine::valueAt(*copy, "coin").asString(), "10000000006");
}

}  // namespace
