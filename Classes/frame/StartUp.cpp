#include "frame/StartUp.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "arena/ArenaData.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "effects/PartyData.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "frame/SaveBatch.h"
#include "frame/SaveFile.h"
#include "frame/SearchPaths.h"
#include "frame/Sound.h"
#include "frame/SoundFade.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "missions/MissionData.h"
#include "mixing/MixItemData.h"
#include "roster/CharaData.h"
#include "roster/QuestData.h"
#include "shop/ShopData.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"
#include "tutorial/TutorialData.h"

namespace {

std::string counted(size_t count, const char* what) {
  return std::to_string(count) + " " + what;
}

// The entry of a list store in the start-up table; `entries` names what one
// entry is, in the plural.
template <typename Store>
StartUpStore listStore(const char* name, const char* entries) {
  return {name, [] { Store::getInstance().initialize(); }, [] { Store::getInstance().update(); },
          [entries] { return counted(Store::getInstance().entryCount(), entries); },
          [] { return Store::getInstance().savePath(); }};
}

StartUpStore appDataStore() {
  return {"AppData", [] { AppData::getInstance().initialize(); },
          [] { AppData::getInstance().update(); },
          // One flat document of scalars; the stage's enemies are its list.
          [] {
            return counted(
                engine::valueAt(AppData::getInstance().getUserData(), AppDataKeys::kStage)
                    .asVector()
                    .size(),
                "enemies left in the stage");
          },
          [] { return SaveFile(AppDataKeys::kFileName).path(); }};
}

StartUpStore monsterStore() {
  StartUpStore store = listStore<MonsterData>("MonsterData", "companions");
  store.contents = [] {
    size_t count = 0;
    for (int attribute = ZtMonsterAttributeType1; attribute <= ZtMonsterAttributeType5; ++attribute)
      count += MonsterData::getInstance()
                   .getMonsterList(static_cast<ZtMonsterAttributeType>(attribute))
                   .size();
    return counted(count, "companions in 5 attributes");
  };
  return store;
}

StartUpStore arenaStore() {
  StartUpStore store = listStore<ArenaData>("ArenaData", "rounds left");
  // A start always begins the arena from round 0; later rounds come from play.
  store.initialize = [] { ArenaData::getInstance().initialize(0); };
  return store;
}

StartUpStore mixItemStore() {
  return {"MixItemData", [] { MixItemData::getInstance().initialize(); },
          [] { MixItemData::getInstance().update(); },
          [] {
            MixItemData& mix = MixItemData::getInstance();
            return counted(mix.getMixItemList(ztMixItemTypeItem).size(), "mixable items") + ", " +
                   counted(mix.getMixItemList(ztMixItemTypeMaterial).size(), "materials");
          },
          [] { return MixItemData::getInstance().savePath(); }};
}

// "ZT_RUNNING_COUNT" as a count: a value no start could have written (negative,
// not finite) counts as no completed start.
double completedRuns() {
  double runs = engine::UserDefault::getInstance().getDouble(UserDefaultKeys::kRunningCount);
  if (std::isfinite(runs) && runs >= 0) return runs;
  engine::logWarning("start-up: unreadable run count, starting as a first run");
  return 0;
}

void startMusic() {
  Sound::preLoad(AppData::getInstance().getBgmList());
  Sound::stopBgm();
  Sound::play(ZT_SOUND_BGM_TOP);
}

// The first file of the player's that exists and cannot be read, in one
// line; "" when there is none.
std::string unreadableFile() {
  const auto& unreadable = engine::Files::getInstance().unreadableFiles();
  if (unreadable.empty()) return {};
  return unreadable.front().path + ": " + unreadable.front().error;
}

// False when a store found its save out of reach: the start goes no further.
bool runStores(StartUp::Step step, const StartUp::Observer& observer) {
  for (const StartUpStore& store : startUpStores()) {
    if (observer) observer(store.name, step);
    if (step == StartUp::Step::Initialize) {
      store.initialize();
    } else {
      store.update();
    }
    if (!unreadableFile().empty()) return false;
  }
  return true;
}

// Tells the player and the log which file stopped the start.
StartUpResult stop(StartUpResult result) {
  result.stopped = true;
  result.failure = unreadableFile();
  engine::logError("start-up stopped: cannot read " + result.failure +
                   "; nothing was written, the file is left as it is");
  ZTNative::showAlert("エラー", "データを読み込めないため、起動できません。\n" + result.failure,
                      "OK");
  return result;
}

}  // namespace

const std::vector<StartUpStore>& startUpStores() {
  static const std::vector<StartUpStore> stores = {
      appDataStore(),
      listStore<QuestData>("QuestData", "businesses"),
      listStore<CharaData>("CharaData", "heroes"),
      listStore<ItemData>("ItemData", "items"),
      listStore<MagicData>("MagicData", "reincarnation-shop items"),
      listStore<ShopData>("ShopData", "jewel-shop products"),
      monsterStore(),
      listStore<TutorialData>("TutorialData", "tutorial pages"),
      arenaStore(),
      listStore<MissionData>("MissionData", "missions"),
      listStore<PartyData>("PartyData", "formations"),
      listStore<GachaData>("GachaData", "gacha pets"),
      mixItemStore(),
  };
  return stores;
}

StartUpResult StartUp::run(bool contentUpdated, engine::Node* fadeCarrier,
                           const Observer& observer) {
  SaveBatch::recoverInterrupted();
  // Tables read before the update (the loading scene's, a store's) must not
  // outlive the files they came from.
  if (contentUpdated) Csv::forgetAll();
  startMusic();

  StartUpResult result;
  // The user id (the player's arena identity) and the user defaults are read
  // first: either out of reach stops the start before any store is built.
  ZTNative::getUserId();
  result.previousRuns = completedRuns();
  result.firstRun = result.previousRuns == 0;
  result.next = result.firstRun ? StartUpNextScene::Opening : StartUpNextScene::Main;
  if (!unreadableFile().empty()) return stop(std::move(result));

  // The saves remember the content version they were merged with; content
  // of another version (a download, or new content shipped with the game)
  // is merged in as a download's is.
  auto& defaults = engine::UserDefault::getInstance();
  const std::string contentVersion =
      std::to_string(contentVersionInUse(engine::Files::getInstance().writableDir()));
  const std::string savedVersion = defaults.getString(kContentVersionKey, "");
  const bool contentChanged =
      contentUpdated || (!savedVersion.empty() && savedVersion != contentVersion);
  if (contentChanged && !contentUpdated) Csv::forgetAll();

  if (!runStores(Step::Initialize, observer)) return stop(std::move(result));
  if (contentChanged && !result.firstRun && !runStores(Step::Update, observer))
    return stop(std::move(result));
  OtherEffectData::getInstance().initialize();
  EffectData::getInstance().update(0.0f);

  std::unique_ptr<engine::Action> fade = SoundFade::create(kMusicFadeSeconds, 0.0, false);
  if (fadeCarrier) {
    fadeCarrier->runAction(std::move(fade));
  } else {
    result.musicFade = std::move(fade);
  }

  if (result.firstRun) Common::getInstance().initStamina();
  // Recorded after the merge: a start that dies before it merges again,
  // and merging is safe to repeat.
  defaults.setString(kContentVersionKey, contentVersion);
  defaults.setDouble(UserDefaultKeys::kRunningCount, result.previousRuns + 1);
  defaults.flush();
  return result;
}
