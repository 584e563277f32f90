// The stage table and the progression through its main stages.
#include <set>

#include "effects/EffectData.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "frame/Csv.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"

using namespace AppDataKeys;

namespace {

constexpr const char* kCopiedColumns[] = {kStageMainCol, kStageSubCol, kEnemyHp,
                                          kGold,         kCrystals,    kJewels,
                                          kEnemySsId,    kStageBg,     kStageBgm};

// The stage table, or no rows when it lacks a column the enemies need.
const CsvTable& stageTable() {
  return Csv::rowsWithColumns(kStageTable, kStageColumns);
}

engine::ValueMap enemyFromRow(const CsvRow& row) {
  engine::ValueMap enemy;
  for (const char* column : kCopiedColumns)
    enemy[column] = Csv::cell(row, column);
  enemy[kEnemyHpMax] = Csv::cell(row, kEnemyHp);
  enemy[kAttackPoint] = "0";
  enemy[kAttackCount] = "0";
  return enemy;
}

// The main stage of the table's last row; "" for an empty table.
std::string lastStageMain() {
  const CsvTable& rows = stageTable();
  return rows.empty() ? std::string() : Csv::cell(rows.back(), kStageMainCol);
}

}  // namespace

engine::ValueVector AppData::getStageMap(const std::string& stageMain) const {
  engine::ValueVector enemies;
  for (const CsvRow& row : stageTable()) {
    if (Csv::cell(row, kStageMainCol) == stageMain) {
      enemies.emplace_back(enemyFromRow(row));
    } else if (!enemies.empty()) {
      break;  // only the first block of a main stage counts
    }
  }
  return enemies;
}

bool AppData::hasStageEnemy() const {
  return !getValue(kStage).asVector().empty();
}

engine::ValueMap& AppData::getNowStageData() {
  engine::ValueVector& stage = root()[kStage].asVector();
  if (stage.empty()) {
    if (!warnedEmptyStage_) {
      engine::logWarning("AppData: the stage list is empty; no enemy to fight");
      warnedEmptyStage_ = true;
    }
    scratchEnemy_.clear();
    return scratchEnemy_;
  }
  engine::ValueMap& enemy = stage.front().asMap();
  // The gold this enemy pays is the base of the video reward's offer.
  double gold = engine::valueAt(enemy, kGold).asDouble() *
                EffectData::getInstance().getEffect(ZtIcCharaGetCurrencyId1);
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setString(UserDefaultKeys::kMovieRewordCoinBase, Bigint::fromDouble(gold).toString());
  defaults.flush();
  return enemy;
}

bool AppData::loadStageOrLast(int stageMain) {
  std::string key = std::to_string(stageMain);
  engine::ValueVector enemies = getStageMap(key);
  if (enemies.empty()) {
    // The main stage is not in the table (any more): stay on the table's
    // last one, as the run does after the last stage.
    key = lastStageMain();
    enemies = getStageMap(key);
    if (enemies.empty()) return false;
  }
  root()[kNowStageMain] = engine::Value(key).asInt();
  root()[kStage] = std::move(enemies);
  return true;
}

void AppData::setNextStageData() {
  int next = getNowStageMain() + 1;
  engine::ValueVector enemies = getStageMap(std::to_string(next));
  if (enemies.empty()) {
    // After the table's last main stage the run repeats it.
    if (!loadStageOrLast(next - 1)) {
      root()[kStage] = engine::ValueVector();
      engine::logWarning("AppData: the stage table has no stage");
    }
  } else {
    root()[kNowStageMain] = next;
    root()[kStage] = std::move(enemies);
    if (getMaxStageMain() < next) root()[kMaxStageMain] = next;
  }
  save();
}

int AppData::getMaxStageSub() const {
  int highest = 0;
  for (const CsvRow& row : stageTable())
    highest = std::max(highest, engine::Value(Csv::cell(row, kStageSubCol)).asInt());
  return highest;
}

std::vector<std::string> AppData::getBgmList() const {
  std::set<std::string> keys;
  for (const CsvRow& row : stageTable()) {
    const std::string& key = Csv::cell(row, kStageBgm);
    if (!key.empty()) keys.insert(key);  // a row without music has nothing to preload
  }
  return {keys.begin(), keys.end()};
}

void AppData::startStageBgm(ztBattleMode mode) {
  if (mode == ztBattleModeArena) {
    Sound::play(ZT_SOUND_BGM_ARENA);
    return;
  }
  if (!hasStageEnemy()) return;
  Sound::playStageBgm(engine::valueAt(getNowStageData(), kStageBgm).asString());
}
