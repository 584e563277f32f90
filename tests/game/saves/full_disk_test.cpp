// A save folder on a small file system that fills up during play: the writes
// fail, the old files stay whole, the game keeps its progress in memory, and
// once there is room again nothing is lost. Needs the right to mount a small
// tmpfs (root in CI); skipped with a message elsewhere.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "SavesFixture.h"
#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "engine/event/MainLoop.h"
#include "frame/SaveFile.h"
#include "frame/SaveFlush.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

namespace fs = std::filesystem;

class FullDiskTest : public SavesTest {
 protected:
  void SetUp() override {
    SavesTest::SetUp();
    mountPoint_ = root() + "/small";
    fs::create_directories(mountPoint_);
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "); the full-disk test needs root";
    }
    mounted_ = true;
    engine::Files::getInstance().setWritableDir(mountPoint_);
    writeSmallTables();
  }
  void TearDown() override {
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    SavesTest::TearDown();
  }

  // Fills the file system to the last byte.
  void fill() {
    std::ofstream out(mountPoint_ + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (out.write(block.data(), block.size())) {
    }
    out.close();
    std::ofstream rest(mountPoint_ + "/filler-rest", std::ios::binary);
    while (rest.put('x')) {
    }
  }
  void makeRoom() {
    fs::remove(mountPoint_ + "/filler");
    fs::remove(mountPoint_ + "/filler-rest");
  }
  std::string coinThere() const {
    auto map = engine::plist::parse(readFile(mountPoint_ + "/ztmaster/user_master.plist"));
    return map ? engine::valueAt(*map, "coin").asString() : "<unreadable>";
  }
  void frame() { engine::MainLoop::getInstance().step(1.0 / 60); }

  std::string mountPoint_;
  bool mounted_ = false;
  double wall_ = 0;
};

TEST_F(FullDiskTest, NothingIsLostOnceSpaceReturns) {
  startSmall();
  SaveFile::installFrameFlush();
  SaveFlush::setWallClock([this] { return wall_; });
  AppData& app = AppData::getInstance();
  app.addCoin(1);
  frame();
  ASSERT_EQ(coinThere(), "10000000001");

  fill();
  size_t logs = logLines().size();
  for (int i = 0; i < 20; ++i) {
    app.addCoin(10);
    wall_ += 1.5;
    frame();
  }
  app.onPurchased(1);                     // even a credit cannot be written now; it is kept
  EXPECT_EQ(coinThere(), "10000000001");  // the old file stays whole
  EXPECT_EQ(logLines().size() - logs, 1u);
  EXPECT_EQ(app.getGem().toString(), "100");

  makeRoom();
  wall_ += 1.5;
  frame();
  EXPECT_EQ(coinThere(), "10000000201");
  restart();
  engine::Files::getInstance().setWritableDir(mountPoint_);
  startSmall();
  EXPECT_EQ(AppData::getInstance().getCoin().toString(), "10000000201");
  EXPECT_EQ(AppData::getInstance().getGem().toString(), "100");
  EXPECT_EQ(engine::valueAt(*ShopData::getInstance().findProduct(1), "item_use_count").asInt(), 1);
  for (const auto& entry : fs::directory_iterator(mountPoint_ + "/ztmaster"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

}  // namespace
