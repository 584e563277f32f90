// Writing behind: changed saves are written together at the end of a frame,
// at most once per flush interval of wall time; money from outside the game
// and a batch are written at once; a failed write keeps the progress in
// memory, is logged once and is tried again.
#include <gtest/gtest.h>

#include "SavesFixture.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "frame/SaveBatch.h"
#include "frame/SaveFile.h"
#include "frame/SaveFlush.h"
#include "shop/ShopData.h"
#include "shop/ztMovieRewordType.h"
#include "state/AppData.h"

namespace {

class WriteBehindTest : public SavesTest {
 protected:
  void SetUp() override {
    SavesTest::SetUp();
    writeSmallTables();
    startSmall();
    SaveFile::installFrameFlush();
    SaveFlush::setWallClock([this] { return wall_; });
  }
  void frame() { engine::MainLoop::getInstance().step(1.0 / 60); }
  static AppData& app() { return AppData::getInstance(); }

  double wall_ = 1000.0;
};

TEST_F(WriteBehindTest, ChangesAreWrittenTogetherAtMostOncePerInterval) {
  ASSERT_EQ(SaveFlush::interval(), SaveFile::kDefaultFlushSeconds);
  const uint64_t writes = engine::atomicWriteCount();
  app().addCoin(1);
  EXPECT_EQ(coinOnDisk(), "10000000000");
  frame();  // the first change after a quiet spell goes at the end of its frame
  EXPECT_EQ(coinOnDisk(), "10000000001");
  for (int i = 0; i < 50; ++i) {
    app().addCoin(1);
    frame();
    wall_ += 0.01;
  }
  EXPECT_EQ(coinOnDisk(), "10000000001");
  wall_ += 0.6;
  frame();
  EXPECT_EQ(coinOnDisk(), "10000000051");
  EXPECT_EQ(engine::atomicWriteCount() - writes, 2u);
  // Nothing changed: nothing written, however many frames pass.
  wall_ += 10;
  frame();
  EXPECT_EQ(engine::atomicWriteCount() - writes, 2u);
}

// The user defaults change at every business tick; they are written with the
// saves, at the same pace, and at once when everything is written at once.
TEST_F(WriteBehindTest, UserDefaultsAreWrittenWithTheSaves) {
  auto& defaults = engine::UserDefault::getInstance();
  frame();  // whatever the start changed is written
  wall_ += 5;
  const uint64_t writes = engine::atomicWriteCount();
  defaults.setInt("ZT_QUEST_LAST_UPDATE_TIME", 1);
  defaults.flush();
  EXPECT_EQ(engine::atomicWriteCount(), writes);
  frame();
  EXPECT_EQ(engine::atomicWriteCount(), writes + 1);
  for (int i = 2; i < 20; ++i) {
    defaults.setInt("ZT_QUEST_LAST_UPDATE_TIME", i);
    defaults.flush();
    frame();
    wall_ += 0.01;
  }
  EXPECT_EQ(engine::atomicWriteCount(), writes + 1);
  SaveFile::flushAll();
  EXPECT_EQ(engine::atomicWriteCount(), writes + 2);
  EXPECT_FALSE(defaults.hasPendingWrite());
}

TEST_F(WriteBehindTest, MoneyFromOutsideTheGameIsWrittenAtOnce) {
  app().addCoin(3);  // idle progress waiting for the next frame
  app().onPurchased(2);
  EXPECT_EQ(coinOnDisk(), "10000000003");
  restart();
  startSmall();
  EXPECT_EQ(app().getGem().toString(), "550");
  EXPECT_EQ(engine::valueAt(*ShopData::getInstance().findProduct(2), "item_use_count").asInt(), 1);

  SaveFile::installFrameFlush();
  EXPECT_TRUE(app().addMovieReword(ztMovieRewordTypeCoin, 40));
  EXPECT_EQ(coinOnDisk(), "10000000043");
}

TEST_F(WriteBehindTest, ABatchFirstWritesTheChangesMadeBeforeIt) {
  app().addCoin(2);
  {
    SaveBatch batch("abandoned");
    ShopData::getInstance().findProduct(1)->at("item_use_count") = 9;
    ShopData::getInstance().save();
  }  // abandoned: the shop is read back, the gold from before stays
  EXPECT_EQ(coinOnDisk(), "10000000002");
  EXPECT_EQ(app().getCoin().toString(), "10000000002");
}

TEST_F(WriteBehindTest, AFailedWriteIsLoggedOnceAndTriedAgain) {
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::CrashBeforeRename);
  size_t logs = logLines().size();
  for (int i = 0; i < 5; ++i) {
    app().addCoin(1);
    ShopData::getInstance().findProduct(1)->at("item_use_count") = i + 1;
    ShopData::getInstance().save();
    wall_ += 2;
    frame();
  }
  EXPECT_EQ(logLines().size() - logs, 1u);
  EXPECT_TRUE(logContains("written as soon as saves can be written again"));
  EXPECT_EQ(coinOnDisk(), "10000000000");
  EXPECT_EQ(app().getCoin().toString(), "10000000005");
  engine::setAtomicWriteFaultForTesting(engine::AtomicWriteFault::None);
  wall_ += 2;
  frame();
  EXPECT_EQ(coinOnDisk(), "10000000005");
  EXPECT_TRUE(logContains("saves are written again"));
  restart();
  startSmall();
  EXPECT_EQ(engine::valueAt(*ShopData::getInstance().findProduct(1), "item_use_count").asInt(), 5);
}

}  // namespace
