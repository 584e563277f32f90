#include "frame/Csv.h"

#include "engine/core/Files.h"

#include "TestEnvironment.h"

class CsvTest : public GameTest {};

TEST_F(CsvTest, ParsesKeysRowsLineBreaksAndOddLines) {
  writeContent("csv/sample.csv",
               "comment line, ignored\r\n"
               "id,name,text\r\n"
               "1,剣,first$second\r\n"
               "\r\n"
               "2,,x,\r\n"  // empty middle cell; trailing comma is a surplus cell
               "\r\n");
  CsvTable rows = Csv::load("sample");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("name"), "剣");
  EXPECT_EQ(rows[0].at("text"), "first\nsecond");
  EXPECT_EQ(rows[1].count("name"), 1u);
  EXPECT_EQ(rows[1].at("name"), "");
  EXPECT_EQ(rows[1].at("text"), "x");
  EXPECT_EQ(rows[1].size(), 3u);
}

// A file cut short, a lost comma or bytes that are not text must not become
// rows: they would fill fields with nothing, or with the wrong cells, and the
// saves built from them would keep that for good.
TEST_F(CsvTest, LinesCutShortOrNotUtf8AreRefusedWithOneLogLine) {
  writeContent("csv/cut.csv",
               "c\n"
               "chara_id,chara_lv,chara_name\n"
               "1,1,勇者\n"
               "2,1,\xE5\x89\n"        // a character cut in two
               "3,1,\xFF\n"            // not UTF-8 at all
               "4,1,魔\xED\xA0\x80\n"  // an encoded surrogate
               "5,1,剣士\n"
               "1");  // the file ends inside the id of a sixth hero
  size_t before = logLines().size();
  CsvTable rows = Csv::load("cut");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("chara_id"), "1");
  EXPECT_EQ(rows[1].at("chara_id"), "5");
  ASSERT_EQ(logLines().size(), before + 1);
  EXPECT_TRUE(logContains("4 line(s) refused"));
  EXPECT_TRUE(logContains("line 4: not UTF-8"));
  EXPECT_TRUE(logContains("line 8: 1 of 3 cells"));
}

TEST_F(CsvTest, KeyLineThatIsNotUtf8GivesNoRows) {
  EXPECT_TRUE(Csv::parse("c\nid,\xC0\xAF\n1,2\n").empty());
  EXPECT_TRUE(logContains("column keys are not UTF-8"));
}

TEST_F(CsvTest, TableLackingARequiredColumnIsRefusedLikeAMissingOne) {
  writeTable("heroes", "chara_id,chara_name", {"1,勇者", "2,剣士"});
  size_t before = logLines().size();
  EXPECT_TRUE(Csv::rowsWithColumns("heroes", {"chara_id", "chara_atk"}).empty());
  EXPECT_TRUE(Csv::rowsWithColumns("heroes", {"chara_id", "chara_atk"}).empty());
  EXPECT_EQ(logLines().size(), before + 1);
  EXPECT_TRUE(logContains("lacks the column(s) \"chara_atk\""));
  // Readers that need fewer columns still get the rows.
  EXPECT_EQ(Csv::rowsWithColumns("heroes", {"chara_id"}).size(), 2u);
  EXPECT_EQ(Csv::rows("heroes").size(), 2u);
}

TEST_F(CsvTest, CarriageReturnsMakeNoDifference) {
  EXPECT_EQ(Csv::parse("c\nid,v\n1,a\n2,b\n"), Csv::parse("c\r\nid,v\r\n1,a\r\n2,b\r\n"));
}

TEST_F(CsvTest, TrailingCommaOnKeyLineAddsAnEmptyKey) {
  CsvTable rows = Csv::parse("c\nid,\n1,2\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at(""), "2");
}

TEST_F(CsvTest, CachedRowsAreServedEvenAfterTheFileChanges) {
  writeTable("cached", "id,v", {"1,a"});
  CsvTable first = Csv::load("cached");
  writeTable("cached", "id,v", {"1,b", "2,c"});
  EXPECT_EQ(Csv::load("cached"), first);
  // A copy handed out can be changed without touching the cache.
  first[0]["v"] = "changed";
  EXPECT_EQ(Csv::rows("cached")[0].at("v"), "a");
}

TEST_F(CsvTest, ColumnListFormTakesEveryLineAsDataAndSharesTheCache) {
  writeContent("csv/plain.csv", "1,a\n\n2,b\n");
  CsvTable rows = Csv::load("plain", {"id", "v"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("id"), "1");
  EXPECT_EQ(Csv::load("plain"), rows);
}

TEST_F(CsvTest, MissingShortAndUnsafeTablesGiveNoRowsAndOneLogLine) {
  writeContent("csv/short.csv", "only a comment\n");
  writeContent("csv/keys_only.csv", "comment\nid,v\n\n");
  for (const char* name : {"absent", "short", "keys_only", "../escape", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    size_t before = logLines().size();
    EXPECT_TRUE(Csv::load(name).empty());
    EXPECT_TRUE(Csv::rows(name).empty());
    EXPECT_EQ(logLines().size(), before + 1);
  }
}

TEST_F(CsvTest, ATableThatArrivesLaterIsRead) {
  EXPECT_TRUE(Csv::load("late").empty());
  writeTable("late", "id", {"7"});
  ASSERT_EQ(Csv::load("late").size(), 1u);
}

TEST_F(CsvTest, SearchPathsComeBeforeTheContentRoot) {
  writeTable("order", "id", {"packaged"});
  writeFile(writable() + "assets/csv/csv/order.csv", "c\nid\ndownloaded\n");
  engine::Files::getInstance().setSearchDirs({writable() + "assets/csv/"});
  EXPECT_EQ(Csv::load("order")[0].at("id"), "downloaded");
}
