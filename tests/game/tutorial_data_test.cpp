/*
 * Checks how tutorial pages are read from a table, which page comes next, and how finished pages
 * are remembered. Each test writes the table first, then calls initialize(), and moves on by
 * marking pages as ended. Pages count as ended only in sequence, and a next page of 0 means that
 * none is left. The singleton's saved progress is also checked across a restart, a changed table
 * and a full reset.
 */
#include "tutorial/TutorialData.h"

#include "TestEnvironment.h"
#include "engine/core/Files.h"

class TutorialDataTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    writeTable(
        "tutorial", "tutorial_id,tutorial_title,tutorial_txt,tutorial_head,tutorial_comment",
        {"1,一,いち,0,a", "2,二,に$です,10,b", "tensei_1,転生,てんせい,0,c", "3,三,さん,0,d"});
  }
  TutorialData& tutorial() { return TutorialData::getInstance(); }
};

TEST_F(TutorialDataTest, FreshSaveStartsAtPageOneAndSkipsSpecialRows) {
  tutorial().initialize();
  EXPECT_EQ(tutorial().getNextTutorial(), 1);
  const engine::ValueVector& list = tutorial().getTutorialList();
  ASSERT_EQ(list.size(), 4u);
  // The row with the text id "tensei_1" starts out flagged as shown, so it never becomes the next
  // page or holds up page 3.
  EXPECT_EQ(list[2].asMap().at("show_flag").asInt(), 1);
  // A "$" in the table text becomes a line break.
  EXPECT_EQ(tutorial().getTutorialData(2).at("tutorial_txt").asString(), "に\nです");
  EXPECT_EQ(tutorial().getTutorialData(2).at("tutorial_head").asString(), "10");
  EXPECT_TRUE(tutorial().getTutorialData(99).empty());
}

TEST_F(TutorialDataTest, PagesEndInOrder) {
  tutorial().initialize();
  EXPECT_FALSE(tutorial().isShowEnded(1));
  // A later page never counts as shown before its previous page.
  tutorial().saveShowEnded(3);
  EXPECT_FALSE(tutorial().isShowEnded(3));
  tutorial().saveShowEnded(1);
  EXPECT_TRUE(tutorial().isShowEnded(1));
  EXPECT_EQ(tutorial().getNextTutorial(), 2);
  tutorial().saveShowEnded(2);
  // Page 3 was saved early and is not saved again; ending 1 and 2 is enough for it to count.
  EXPECT_TRUE(tutorial().isShowEnded(3));
  EXPECT_EQ(tutorial().getNextTutorial(), 0);
}

TEST_F(TutorialDataTest, ShownPagesSurviveARestartAndAContentUpdate) {
  tutorial().initialize();
  tutorial().saveShowEnded(1);
  restartOnSameFiles();
  // The new table drops page 3 and the text id and adds page 4, leaving three rows; page 1 must
  // keep its ended state before and after update().
  writeTable("tutorial", "tutorial_id,tutorial_title,tutorial_txt,tutorial_head,tutorial_comment",
             {"1,一,いち,0,a", "2,二,に,0,b", "4,四,よん,0,e"});
  tutorial().initialize();
  EXPECT_EQ(tutorial().getNextTutorial(), 2);
  tutorial().update();
  EXPECT_TRUE(tutorial().isShowEnded(1));
  EXPECT_EQ(tutorial().getTutorialList().size(), 3u);
  EXPECT_EQ(tutorial().getNextTutorial(), 2);
}

TEST_F(TutorialDataTest, ReInitializeShowsEveryPageAgain) {
  tutorial().initialize();
  tutorial().saveShowEnded(1);
  tutorial().reInitialize();
  EXPECT_EQ(tutorial().getNextTutorial(), 1);
}
