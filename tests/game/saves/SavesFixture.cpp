/*
 * Gives save tests a choice of tables, a way to start the stores and a view of the files they
 * leave. Tables have to be in place before a start, because the stores build their first saves
 * from them. A restart keeps the files and the content choice, so the next start reads what the
 * previous one wrote. The checks read the disk rather than the stores, so progress held only in
 * memory does not show up in them.
 */
#include "SavesFixture.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Plist.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace fs = std::filesystem;

void SavesTest::SetUp() {
  GameTest::SetUp();
  packaged_ = false;
}

void SavesTest::writeSmallTables() {
  writeTable("config", "config_id,config_no", {"1,0", "2,150", "3,1"});
  writeTable("stage_master",
             "stage_main,stage_sub,enemy_hp,get_currency_id1,get_currency_id2,"
             "get_currency_id3,enemy_ss_id,stage_bg,stage_bgm",
             {"1,1,100,10,1,0,11,1,1", "1,2,300,20,1,0,12,1,1", "2,1,900,50,2,1,21,2,2"});
  writeTable("shop_master", "shop_id,shop_name,shop_info,get_currency_id3,en",
             {"1,ジュエル100個,お試し,100,120", "2,ジュエル550個,おまけ,550,600"});
  // Three rows but two heroes: hero 1 has two levels, so a roster built from this table has two
  // entries.
  writeTable("chara_master",
             "chara_id,chara_lv,chara_name,chara_atk,currency_id1,chara_img,chara_ss_id",
             {"1,1,勇者,100,10,img1,1", "1,2,勇者,200,20,img1,1", "2,1,戦士,1000,500,img2,2"});
}

void SavesTest::usePackagedContent() {
  packaged_ = true;
  // The test's own root stays first in the list, ahead of the packaged folders.
  engine::Files::getInstance().setContentRoots(
      {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
}

void SavesTest::restart() {
  restartOnSameFiles();
  if (packaged_) usePackagedContent();
}

void SavesTest::startSmall() {
  AppData::getInstance().initialize();
  ShopData::getInstance().initialize();
}

StartUpResult SavesTest::startAll() {
  return StartUp::run(false);
}

std::map<std::string, std::string> SavesTest::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(writable())) {
    std::string relative = fs::relative(entry.path(), writable()).string();
    // Folders get an entry too, so comparing two snapshots also reveals a folder that was added or
    // removed.
    files[relative] = entry.is_regular_file() ? readFile(entry.path().string()) : "<folder>";
  }
  return files;
}

std::vector<std::string> SavesTest::filesNamed(const std::string& part) const {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : snapshot()) {
    // Only the last part of the path is matched, so a parent folder's name does not count.
    if (fs::path(name).filename().string().find(part) != std::string::npos) found.push_back(name);
  }
  return found;
}

std::string SavesTest::coinOnDisk() const {
  auto map = engine::plist::parse(readFile(savePath("user_master.plist")));
  return map ? engine::valueAt(*map, "coin").asString() : "<unreadable>";
}
