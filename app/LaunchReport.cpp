/*
 * Formats host facts and the loaded game state as text on a stream the caller supplies. The host
 * line asks only ZTNative, while the loaded-state report and the usual end line read the AppData
 * singleton, so those two belong after the start-up step. Nothing is returned and write errors are
 * not reported.
 */
#include "LaunchReport.h"

#include <string>

#include "frame/Common.h"
#include "frame/StartUp.h"
#include "frame/ZTNative.h"
#include "state/AppData.h"

void printHostReport(std::FILE* out) {
  std::fprintf(out, "host: version %s, density %.1f, user id %s\n",
               ZTNative::getVersionString().c_str(), ZTNative::getDensity(),
               ZTNative::getUserId().c_str());
}

void printLoadedState(std::FILE* out, const StartUpResult& result) {
  // This start is counted as completed once the start-up step has run.
  std::fprintf(out, "start-up: %s (starts completed: %.0f), next scene: %s\n",
               result.firstRun ? "first start" : "later start", result.previousRuns + 1,
               result.next == StartUpNextScene::Opening ? "opening" : "main");
  AppData& app = AppData::getInstance();
  // The run number counts from 1, so a player who never reincarnated is on run 1.
  const int run = app.getReincarnationCount();
  // The count already includes the current run, so a count of 3 prints run 3 and 2 reincarnations
  // so far.
  std::fprintf(out, "stage %d (highest %d), run %d (reincarnations so far: %d)\n",
               app.getNowStageMain(), app.getMaxStageMain(), run, run - 1);
  std::fprintf(out, "gold %s, crystals %s, jewels %s\n", app.getCoin().toString().c_str(),
               app.getCrystal().toString().c_str(), app.getGem().toString().c_str());
  for (const StartUpStore& store : startUpStores()) {
    std::fprintf(out, "store %-12s %-32s %s\n", store.name, store.contents().c_str(),
                 store.savePath().c_str());
  }
  Common& common = Common::getInstance();
  // Read once because the text is both tested and printed; an empty one is shown as "none
  // pending".
  const std::string nextRecovery = common.getUpdateStaminaTime();
  std::fprintf(out, "arena stamina %d/%d, next recovery %s\n", common.getStamina(),
               Common::kMaxStamina, nextRecovery.empty() ? "none pending" : nextRecovery.c_str());
}

void printEndLine(std::FILE* out, bool startedUp, int64_t frames) {
  // Without a start-up the state was not loaded, so AppData is left alone and only the frame count
  // is printed.
  if (!startedUp) {
    std::fprintf(out, "end: before the start-up, frames %lld\n", static_cast<long long>(frames));
    return;
  }
  AppData& app = AppData::getInstance();
  std::fprintf(out, "end: stage %d, run %d, gold %s, crystals %s, jewels %s, frames %lld\n",
               app.getNowStageMain(), app.getReincarnationCount(), app.getCoin().toString().c_str(),
               app.getCrystal().toString().c_str(), app.getGem().toString().c_str(),
               static_cast<long long>(frames));
}
