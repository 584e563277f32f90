// Every store on the shipped tables, with a crystal table that pays from the
// first stages, a run worth ending, and snapshots of the files and of the
// stores' memory to compare a reincarnation against.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "TestEnvironment.h"
#include "arena/ArenaData.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "effects/PartyData.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "frame/SaveBatch.h"
#include "frame/StartUp.h"
#include "missions/MissionData.h"
#include "mixing/MixItemData.h"
#include "roster/CharaData.h"
#include "roster/QuestData.h"
#include "shop/ShopData.h"
#include "state/AppData.h"
#include "tutorial/TutorialData.h"

class ReincarnationTest : public GameTest {
 protected:
  using Files = std::map<std::string, std::string>;
  using Memory = std::map<std::string, engine::ValueMap>;

  void SetUp() override {
    GameTest::SetUp();
    // The shipped table pays only from stage 100.
    writeTable("reste_get_currencyid1", "STAGE,currency_id_2", {"1,10", "2,20", "3,30", "4,40"});
    useShippedTables();
    startEveryStore();
  }

  // The test's own tables first, then the shipped ones.
  void useShippedTables() {
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  }

  // The stores in the order the loading step starts them.
  static void startEveryStore() {
    for (const StartUpStore& store : startUpStores())
      store.initialize();
    OtherEffectData::getInstance().initialize();
    EffectData::getInstance().update(1.0f);
  }

  // A new process on the same files, started as the game starts: recovery
  // first, then the stores. Seeded alike, so that runs can be compared.
  void restart() {
    restartOnSameFiles();
    useShippedTables();
    engine::Random::seed(12345);
    SaveBatch::recoverInterrupted();
    startEveryStore();
  }

  // Stage 4 (40 crystals), two hero levels, a business level, the sword
  // (item 4) and the shop's blessing that keeps it (magic 17, whose effect
  // names item 4), bonuses of both kinds, 800 jewels, and progress in each
  // store that outlives the run.
  static void playARun() {
    AppData& app = AppData::getInstance();
    for (int i = 0; i < 3; ++i)
      app.setNextStageData();
    app.addCrystal(100);
    app.addGem(800);
    CharaData::getInstance().levelup();
    CharaData::getInstance().levelup();
    QuestData::getInstance().leveUp("1");
    ItemData::getInstance().levelupItem("4");
    MagicData::getInstance().levelupItem("17");
    app.addPlusAttackPowerStatic(120);
    app.addPlusAttackPower(150);
    app.save();
    TutorialData::getInstance().saveShowEnded(1);
    MissionData::getInstance().countUpMissionType(ZtMissionUnitStageClear);
    MixItemData::getInstance().addMixItem("m01");
    EffectData::getInstance().update(1.0f);
  }

  // Every file below the writable directory, by relative path.
  Files files() const {
    namespace fs = std::filesystem;
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(writable())) {
      if (!entry.is_regular_file()) continue;
      found[fs::relative(entry.path(), writable()).string()] = readFile(entry.path().string());
    }
    return found;
  }

  // Puts the writable directory back to exactly `snapshot`.
  void restoreFiles(const Files& snapshot) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(writable()))
      fs::remove_all(entry.path());
    for (const auto& [name, text] : snapshot)
      writeFile(writable() + name, text);
  }

  // Every store's document as it is in memory.
  static Memory memory() {
    MixItemData& mix = MixItemData::getInstance();
    engine::ValueMap mixing{
        {"mixitem", engine::Value(mix.getMixItemList(ztMixItemTypeItem))},
        {"mixmaterial", engine::Value(mix.getMixItemList(ztMixItemTypeMaterial))},
        {"drop", engine::Value(mix.getDropFrameList())}};
    // The use bonuses are worked out from the items in use every second; they
    // are not part of what a store keeps.
    engine::ValueMap app = AppData::getInstance().getUserData();
    std::erase_if(app, [](const auto& entry) {
      return entry.first.starts_with("chara_atk_use_") ||
             entry.first.starts_with("chara_getcurrencyid1_use_");
    });
    return {{"app", app},
            {"quest", QuestData::getInstance().root()},
            {"chara", CharaData::getInstance().root()},
            {"item", ItemData::getInstance().root()},
            {"magic", MagicData::getInstance().root()},
            {"shop", ShopData::getInstance().root()},
            {"monster", MonsterData::getInstance().root()},
            {"tutorial", TutorialData::getInstance().root()},
            {"arena", ArenaData::getInstance().root()},
            {"mission", MissionData::getInstance().root()},
            {"party", PartyData::getInstance().root()},
            {"gacha", GachaData::getInstance().root()},
            {"mixing", mixing}};
  }

  static std::string app(const std::string& key) {
    return AppData::getInstance().getValue(key).asString();
  }
};
