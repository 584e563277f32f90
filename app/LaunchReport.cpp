#include "LaunchReport.h"

#include <string>

#include "engine/core/FileUtils.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "frame/ListStore.h"
#include "frame/ZTNative.h"
#include "tutorial/TutorialData.h"

namespace {

// Tables the game reads outside its stores.
constexpr const char* kTables[] = {"unit", "loginbonus", "local_notification", "tutorial"};

// Initializes a store and says whether its save was loaded or created.
void startStore(std::FILE* out, const char* name, ListStore& store) {
  auto& files = engine::FileUtils::getInstance();
  bool existed = files.isFileExist(store.savePath());
  store.initialize();
  const char* state = existed                               ? "loaded"
                      : files.isFileExist(store.savePath()) ? "created"
                                                            : "empty";
  std::fprintf(out, "store %-14s %4zu entries  %s (%s)\n", name, store.entryCount(),
               store.savePath().c_str(), state);
}

}  // namespace

void printLaunchReport(std::FILE* out) {
  std::fprintf(out, "host: version %s, density %.1f, user id %s\n",
               ZTNative::getVersionString().c_str(), ZTNative::getDensity(),
               ZTNative::getUserId().c_str());
  TutorialData& tutorial = TutorialData::getInstance();
  startStore(out, "TutorialData", tutorial);
  std::fprintf(out, "  next tutorial page: %d\n", tutorial.getNextTutorial());

  for (const char* table : kTables) {
    const CsvTable& rows = Csv::rows(table);
    std::string path =
        engine::FileUtils::getInstance().fullPathForFilename(std::string("csv/") + table + ".csv");
    std::fprintf(out, "table %-20s %4zu rows  %s\n", table, rows.size(),
                 path.empty() ? "(missing)" : path.c_str());
  }
  Common& common = Common::getInstance();
  std::string nextRecovery = common.getUpdateStaminaTime();
  std::fprintf(out, "arena stamina %d/%d, next recovery %s\n", common.getStamina(),
               Common::kMaxStamina, nextRecovery.empty() ? "none pending" : nextRecovery.c_str());
}
