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
               "3\r\n"      // short line: keys beyond it are absent
               "\r\n");
  CsvTable rows = Csv::load("sample");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("name"), "剣");
  EXPECT_EQ(rows[0].at("text"), "first\nsecond");
  EXPECT_EQ(rows[1].count("name"), 1u);
  EXPECT_EQ(rows[1].at("name"), "");
  EXPECT_EQ(rows[1].at("text"), "x");
  EXPECT_EQ(rows[1].size(), 3u);
  EXPECT_EQ(rows[2].count("name"), 0u);
  EXPECT_EQ(Csv::cell(rows[2], "name"), "");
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
