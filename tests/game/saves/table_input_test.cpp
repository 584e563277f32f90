// Master tables are outside input: a table cut short, one lacking a column
// and bytes that are not text never make it into the saves for good.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "SavesFixture.h"
#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "frame/Csv.h"
#include "roster/CharaData.h"

namespace {

namespace fs = std::filesystem;

class TableInputTest : public SavesTest {
 protected:
  std::string packagedHeroes() const {
    return readFile(std::string(ZENTREL_CONTENT_DIR) + "/csv/chara_master.csv");
  }
  // The heroes' first rows of the whole packaged table, by id.
  std::map<std::string, CsvRow> firstRows() const {
    std::map<std::string, CsvRow> rows;
    for (const CsvRow& row : Csv::parse(packagedHeroes()))
      rows.try_emplace(Csv::cell(row, "chara_id"), row);
    return rows;
  }
  size_t heroesSaved() const {
    auto map = engine::plist::parse(readFile(savePath("chara_master.plist")));
    return map ? engine::valueAt(*map, "chara").asVector().size() : 0;
  }
};

// The table cut inside the first row of its 18th hero, as a download or a
// copy that stopped half way leaves it.
TEST_F(TableInputTest, ATableCutShortGivesOnlyWholeHeroes) {
  const std::string whole = packagedHeroes();
  const auto expected = firstRows();
  ASSERT_GE(expected.size(), 20u);
  size_t cut = std::string::npos;
  std::set<std::string> seen;
  for (size_t line = whole.find('\n', whole.find('\n') + 1) + 1; line < whole.size();
       line = whole.find('\n', line) + 1) {
    seen.insert(whole.substr(line, whole.find(',', line) - line));
    if (seen.size() == 18) {
      cut = whole.find(',', whole.find(',', line) + 1) + 3;  // inside the name
      break;
    }
  }
  ASSERT_NE(cut, std::string::npos);
  writeContent("csv/chara_master.csv", whole.substr(0, cut));
  CharaData::getInstance().initialize();
  EXPECT_EQ(CharaData::getInstance().getCharaList().size(), 17u);
  // Every entry is a whole row of the table.
  for (const engine::Value& value : CharaData::getInstance().getCharaList()) {
    const engine::ValueMap& hero = value.asMap();
    std::string id = engine::valueAt(hero, "chara_id").asString();
    ASSERT_EQ(expected.count(id), 1u) << id;
    for (const char* key : {"chara_name", "chara_atk", "currency_id1", "chara_img", "chara_ss_id"})
      EXPECT_EQ(engine::valueAt(hero, key).asString(), Csv::cell(expected.at(id), key)) << id;
  }
  EXPECT_TRUE(logContains("line(s) refused"));
}

TEST_F(TableInputTest, ATableCutInsideItsKeyLineIsRefusedAndTheSaveBuiltOnceItIsWhole) {
  const std::string whole = packagedHeroes();
  size_t keysEnd = whole.find('\n', whole.find('\n') + 1);
  ASSERT_NE(keysEnd, std::string::npos);
  // The keys stop after "chara_id,chara_lv,chara_na": most columns are gone.
  writeContent("csv/chara_master.csv",
               whole.substr(0, whole.find("chara_name") + 7) + "\n" + whole.substr(keysEnd + 1));
  CharaData::getInstance().initialize();
  EXPECT_TRUE(logContains("lacks the column(s)"));
  EXPECT_FALSE(fs::exists(savePath("chara_master.plist")));

  writeContent("csv/chara_master.csv", whole);
  restart();
  CharaData::getInstance().initialize();
  EXPECT_EQ(heroesSaved(), firstRows().size());
}

TEST_F(TableInputTest, BytesThatAreNotUtf8NeverReachASave) {
  writeTable("chara_master",
             "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id",
             {"1,1,勇者,100,10,img1,1", "2,1,\xFF\xFE,1000,500,img2,2", "3,1,魔法使い,9,9,img3,3"});
  CharaData::getInstance().initialize();
  EXPECT_EQ(heroesSaved(), 2u);
  EXPECT_TRUE(logContains("not UTF-8"));
}

}  // namespace
