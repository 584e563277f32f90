// Each store states its keys and kinds; a save that breaks them is damaged,
// not silently read as zeros.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SavesFixture.h"
#include "engine/core/Plist.h"
#include "roster/CharaData.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

using engine::Value;
using engine::ValueMap;

class SaveKindsTest : public SavesTest {
 protected:
  void SetUp() override {
    SavesTest::SetUp();
    writeSmallTables();
  }

  // Rewrites a save on disk through `change`.
  void rewrite(const std::string& name, const std::function<void(ValueMap&)>& change) {
    // Works on the file's bytes, past the stores. Call it between a restart and the next start, so
    // that the store reads the changed file instead of going on with what it holds in memory.
    auto map = engine::plist::parse(readFile(savePath(name)));
    // A failure here leaves only this helper; the calling test runs on with the file unchanged.
    ASSERT_TRUE(map);
    change(*map);
    writeFile(savePath(name), engine::plist::serialize(*map));
  }
};

// Every text value a dict, every other value "abc": read as it stands, that
// is stage 0, run 0 and gold 0.
TEST_F(SaveKindsTest, AGameStateOfTheWrongKindsIsDamagedAndItsCopyRestored) {
  startSmall();
  AppData::getInstance().addCoin(5);
  // The second write turns the first into the last good copy: the save holds 10000000006 and the
  // copy 10000000005, which is the amount expected after the restore.
  AppData::getInstance().addCoin(1);
  restart();
  rewrite("user_master.plist", [](ValueMap& root) {
    for (auto& [key, value] : root)
      value = value.kind() == Value::Type::String ? Value(ValueMap{{"x", Value(1)}}) : Value("abc");
  });
  startSmall();
  AppData& app = AppData::getInstance();
  EXPECT_EQ(app.getCoin().toString(), "10000000005");
  EXPECT_EQ(app.getNowStageMain(), 1);
  EXPECT_EQ(app.getReincarnationCount(), 1);
  EXPECT_TRUE(logContains("is damaged (the document holds"));
  EXPECT_EQ(filesNamed("user_master.plist.damaged-").size(), 1u);
}

TEST_F(SaveKindsTest, ListSavesOfTheWrongKindsAreDamaged) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(ValueMap&)> change;
    std::string expected;  // what the log line names
  };
  // The log counts entries from 1, so the change to index 0 is reported as "entry 1".
  const Case cases[] = {
      {"a level as text", "chara_master.plist",
       [](ValueMap& root) { root["chara"].asVector()[0].asMap()["chara_lv"] = "abc"; },
       "entry 1 of \"chara\" holds a text under \"chara_lv\""},
      {"an entry missing its id", "chara_master.plist",
       [](ValueMap& root) { root["chara"].asVector()[1].asMap().erase("chara_id"); },
       "entry 2 of \"chara\" lacks \"chara_id\""},
      {"the list a dict", "shop_master.plist",
       [](ValueMap& root) {
         root["shop"] = ValueMap{{"shop_id", Value("1")}};
       },
       "holds a dict under \"shop\" where a list belongs"},
      {"an entry a text", "shop_master.plist",
       [](ValueMap& root) { root["shop"].asVector()[0] = Value("abc"); },
       "entry 1 of \"shop\" is a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's stores before their folder is deleted, so each case begins with
    // new saves.
    restart();
    std::filesystem::remove_all(saveDir());
    startSmall();
    // startSmall does not cover the roster, so it is started separately; otherwise there would be
    // no chara_master.plist to rewrite.
    CharaData::getInstance().initialize();
    restart();
    rewrite(c.file, c.change);
    startSmall();
    CharaData::getInstance().initialize();
    // The four expected texts differ, so a line logged by an earlier case cannot satisfy a later
    // one.
    EXPECT_TRUE(logContains(c.expected));
    // Both lists must be complete whichever file was damaged: two heroes and two products, as in
    // the small tables.
    EXPECT_EQ(CharaData::getInstance().getCharaList().size(), 2u);
    EXPECT_EQ(ShopData::getInstance().getShopDataList().size(), 2u);
    EXPECT_EQ(filesNamed(std::string(c.file) + ".damaged-").size(), 1u);
  }
}

}  // namespace
