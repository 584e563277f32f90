// A small world for the shop, purchase and video reward tests: the game state
// store on a one-enemy stage table, a jewel shop of three products and the
// unit suffixes K, M, G, with the host's answers wired to the game.
#pragma once

#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/UserDefaultKeys.h"
#include "shop/HostCallbacks.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

class ShopTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    writeTable("config", "config_id,config_no", {"1,0", "2,150", "3,1"});
    writeTable("stage_master",
               "stage_main,stage_sub,enemy_hp,get_currency_id1,get_currency_id2,"
               "get_currency_id3,enemy_ss_id,stage_bg,stage_bgm",
               {"1,1,100,10,1,0,11,1,1"});
    writeTable("unit", "unit_id", {"K", "M", "G"});
    writeShop({"1,ジュエル100個,お試し,100,120", "2,ジュエル550個,おまけ,550,600",
               "3,ジュエル1200個,おまけ,1200,12000"});
  }

  // Rows of "shop_id,shop_name,shop_info,get_currency_id3,en".
  void writeShop(const std::vector<std::string>& rows) {
    writeTable("shop_master", "shop_id,shop_name,shop_info,get_currency_id3,en", rows);
  }
  // Loads the stores and wires the host's answers, as the launch does.
  void start() {
    app().initialize();
    shop().initialize();
    installHostCallbacks();
  }

  static AppData& app() { return AppData::getInstance(); }
  static ShopData& shop() { return ShopData::getInstance(); }
  static std::string gem() { return app().getGem().toString(); }
  static std::string coin() { return app().getCoin().toString(); }
  static int useCount(int productId) {
    engine::ValueMap* product = shop().findProduct(productId);
    return product ? engine::valueAt(*product, "item_use_count").asInt() : -1;
  }
  static void setCoinBase(const std::string& base) {
    engine::UserDefault::getInstance().setString(UserDefaultKeys::kMovieRewordCoinBase, base);
  }
  static void drain() { engine::MainThreadQueue::getInstance().drain(); }

  int64_t now() { return static_cast<int64_t>(clock().now()); }
  std::string userSave() const { return writable() + "ztmaster/user_master.plist"; }
  std::string shopSave() const { return writable() + "ztmaster/shop_master.plist"; }
};
