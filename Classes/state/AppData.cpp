#include "state/AppData.h"

#include "engine/core/Log.h"
#include "frame/Csv.h"
#include "frame/ListStore.h"
#include "frame/Sound.h"
#include "missions/MissionData.h"
#include "state/AppDataKeys.h"

using namespace AppDataKeys;

namespace {

// The settings a "config" table without enough rows falls back to: never a
// critical hit, a neutral critical factor, one attack a second.
struct ConfigSetting {
  const char* key;
  const char* fallback;
};
constexpr ConfigSetting kConfigSettings[] = {
    {kCriticalRatio, "0"},
    {kCriticalAttackRatio, "100"},
    {kAttackSpeed, "1"},
};

bool isCurrency(std::string_view key) {
  return key == kCoin || key == kCrystal || key == kGem;
}

}  // namespace

AppData& AppData::getInstance() {
  return engine::Singleton<AppData>::instance();
}

AppData::AppData() : file_(kFileName, AppDataKeys::schema()) {}

const engine::Value& AppData::getValue(const std::string& key) const {
  return engine::valueAt(file_.root(), key);
}

bool AppData::save() {
  return file_.save();
}

// The first-run document. `previous` supplies the settings a table without
// the row cannot give (empty on a real first run).
engine::ValueMap AppData::buildFirstRunDocument(const engine::ValueMap& previous) const {
  engine::ValueMap doc;
  const CsvTable& config = Csv::rowsWithColumns(kConfigTable, {kConfigColumn});
  for (size_t i = 0; i < std::size(kConfigSettings); ++i) {
    const ConfigSetting& setting = kConfigSettings[i];
    if (i < config.size()) {
      doc[setting.key] = Csv::cell(config[i], kConfigColumn);
      continue;
    }
    const engine::Value& kept = engine::valueAt(previous, setting.key);
    doc[setting.key] = kept.isNull() ? engine::Value(setting.fallback) : kept;
    engine::logWarning(std::string("AppData: table \"config\" has no row for ") + setting.key +
                       "; using " + doc[setting.key].asString());
  }
  doc[kReincarnationCount] = 1;
  doc[kCoin] = "10000000000";
  doc[kCrystal] = "0";
  doc[kGem] = "0";
  doc[kMaxStageMain] = 1;
  doc[kNowStageMain] = 1;
  doc[kStage] = getStageMap("1");
  doc[kBgCount] = getMaxStageSub() + 5;
  doc[kLevelupAttackStatic] = 0;
  doc[kLevelupAttack] = 0;
  doc[kMovieGemSec] = 0;
  doc[kMovieCoinSec] = 0;
  doc[kMaxCharaId] = 1;
  doc[kMaxCharaLevel] = 1;
  return doc;
}

void AppData::initialize() {
  ensureSaveFolder();
  SaveFile::Loaded loaded = file_.load();
  if (loaded == SaveFile::Loaded::Missing || loaded == SaveFile::Loaded::Damaged) {
    // First run, or a damaged save with no good copy, just moved aside. An
    // unreadable save is out of reach, not lost: nothing is built over it.
    file_.replace(buildFirstRunDocument({}));
  }
  // Pitched effects follow the hero's attack pace.
  Sound::setAttackSpeedProvider([] { return AppData::getInstance().getAttackSpeed(); });
}

// Rebuilds the document as on a first run and carries `keys` over from the
// current one. The new document replaces the file in one step, so the run is
// never only in memory.
void AppData::rebuildKeeping(const std::vector<const char*>& keys, bool nextRun) {
  const engine::ValueMap old = file_.root();
  engine::ValueMap doc = buildFirstRunDocument(old);
  for (const char* key : keys) {
    const engine::Value& value = engine::valueAt(old, key);
    if (value.isNull()) continue;  // never written: the fresh value stands
    doc[key] = isCurrency(key) ? engine::Value(Bigint(value.asString()).toString()) : value;
  }
  if (nextRun) doc[kReincarnationCount] = engine::valueAt(old, kReincarnationCount).asInt() + 1;
  file_.replace(std::move(doc));
}

void AppData::update() {
  rebuildKeeping({kCoin, kCrystal, kGem, kReincarnationCount, kStage, kMaxStageMain, kNowStageMain,
                  kNowStageSub, kMaxCharaId, kMaxCharaLevel, kMovieGemSec, kMovieCoinSec,
                  kLevelupAttackStatic},
                 false);
}

void AppData::reInitialize() {
  rebuildKeeping({kCoin, kCrystal, kGem, kReincarnationCount, kLevelupAttackStatic, kMaxStageMain,
                  kMaxCharaId, kMaxCharaLevel, kMovieGemSec, kMovieCoinSec},
                 true);
  MissionData::getInstance().countUpMissionType(ZtMissionUnitReincarnation);
  save();
}

int AppData::getBgCount() const {
  return getValue(kBgCount).asInt();
}

int AppData::getNowStageMain() const {
  return getValue(kNowStageMain).asInt();
}

int AppData::getMaxStageMain() const {
  return getValue(kMaxStageMain).asInt();
}

int AppData::getReincarnationCount() const {
  return getValue(kReincarnationCount).asInt();
}
