#include "arena/ArenaData.h"

#include <set>

#include "arena/ArenaWeek.h"
#include "effects/EffectData.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "state/AppData.h"
#include "state/Truncate.h"

namespace {

constexpr const char* kTable = "arena";
constexpr const char* kRound = "stage_ID";
constexpr const char* kEnemyHp = "enemy_hp";
constexpr const char* kEnemyHpMax = "enemy_hp_max";
constexpr const char* kEnemySsId = "enemy_ss_id";
constexpr const char* kAttackPoint = "attack_point";
constexpr const char* kAttackCount = "attack_count";
constexpr const char* kLastBattleDate = "last_battle_date";

int roundOf(const engine::ValueMap& entry) {
  return engine::valueAt(entry, kRound).asInt();
}

}  // namespace

ArenaData& ArenaData::getInstance() {
  return engine::Singleton<ArenaData>::instance();
}

ArenaData::ArenaData()
    : ListStore({.storeName = "ArenaData",
                 .fileName = "arena_master.plist",
                 .listKey = "arena",
                 .idKey = kRound,
                 .masterTables = {kTable},
                 .requiredColumns = {kRound, kEnemyHp, kEnemySsId},
                 .schema = {.keys = {{kLastBattleDate, kSaveInteger}},
                            .lists = {{"arena",
                                       {{kRound, kSaveText},
                                        {kEnemyHp, kSaveText},
                                        {kEnemyHpMax, kSaveText},
                                        {kEnemySsId, kSaveText},
                                        {kAttackPoint, kSaveWholeText},
                                        {kAttackCount, kSaveText}}}}}}) {}

engine::ValueVector ArenaData::buildList(const CsvTable& master) const {
  engine::ValueVector rounds;
  for (const CsvRow& row : master) {
    if (engine::Value(Csv::cell(row, kRound)).asInt() < fromRound_) continue;
    engine::ValueMap entry;
    entry[kRound] = Csv::cell(row, kRound);
    entry[kEnemyHp] = Csv::cell(row, kEnemyHp);
    entry[kEnemyHpMax] = Csv::cell(row, kEnemyHp);
    entry[kEnemySsId] = Csv::cell(row, kEnemySsId);
    entry[kAttackPoint] = "0";
    entry[kAttackCount] = "0";
    rounds.emplace_back(std::move(entry));
  }
  return rounds;
}

void ArenaData::addScalarKeys(engine::ValueMap& root) const {
  root[kLastBattleDate] = 0;
}

void ArenaData::mergeRow(const engine::ValueMap&, engine::ValueMap&) const {
  // The ladder is rebuilt from its current round instead (update()).
}

void ArenaData::initialize(int fromRound) {
  fromRound_ = fromRound;
  ListStore::initialize();
  registerAnimations();
}

// The date of the last visit survives both rebuilds. Restarting it would
// make the next visit look like the first of a new week: after a content
// update the ladder would reset mid-week, and after the weekly reset (which
// follows the week's first visit, already recorded) it would reset again and
// last week's result be paid twice.
void ArenaData::mergeScalars(const engine::ValueMap& oldRoot, engine::ValueMap& newRoot) const {
  newRoot[kLastBattleDate] = engine::valueAt(oldRoot, kLastBattleDate).asInt();
}

// The current round and every later one come fresh from the master.
void ArenaData::update() {
  fromRound_ = getCurrentArenaRound();
  ListStore::update();
  registerAnimations();
}

// The whole ladder again from its first round; rows carry nothing over.
void ArenaData::reInitialize() {
  fromRound_ = 0;
  ListStore::update();
  registerAnimations();
}

void ArenaData::registerAnimations() const {
  std::set<std::string> ids;
  for (const CsvRow& row : Csv::rows(kTable)) {
    const std::string& id = Csv::cell(row, kEnemySsId);
    if (!id.empty()) ids.insert(id);
  }
  auto& resources = engine::anim::AnimationLibrary::getInstance();
  for (const std::string& id : ids) {
    std::string name = "chara" + id;
    resources.add(name, "ss/" + name + "/" + name + ".ssbp");
  }
}

engine::ValueMap& ArenaData::getNowEmeny() {
  engine::ValueVector& rounds = list();
  if (!rounds.empty()) return rounds.front().asMap();
  if (!warnedNoRound_) {
    engine::logWarning("ArenaData: every round of the ladder is cleared; no opponent");
    warnedNoRound_ = true;
  }
  scratchRound_.clear();
  scratchRound_[kRound] = std::to_string(getCurrentArenaRound());
  return scratchRound_;
}

int ArenaData::getCurrentArenaRound() const {
  const engine::ValueVector& rounds = list();
  if (!rounds.empty()) return roundOf(rounds.front().asMap());
  // Every round is cleared: the player has reached the one after the last.
  const CsvTable& master = Csv::rows(kTable);
  if (master.empty()) return 0;
  return engine::Value(Csv::cell(master.back(), kRound)).asInt() + 1;
}

void ArenaData::updateLastBattleDate() {
  root()[kLastBattleDate] = static_cast<int>(engine::Clock::current().nowSeconds());
  save();
}

double ArenaData::getLastBattleDate() const {
  return engine::valueAt(root(), kLastBattleDate).asDouble();
}

bool ArenaData::isNewWeek() const {
  return ArenaWeek::isBeforeWeekOf(static_cast<int64_t>(getLastBattleDate()),
                                   engine::Clock::current().nowSeconds());
}

bool ArenaData::attack(const Bigint& damage) {
  engine::ValueVector& rounds = list();
  if (rounds.empty()) {
    engine::logWarning("ArenaData: every round of the ladder is cleared; damage refused");
    return false;
  }
  engine::ValueMap& round = rounds.front().asMap();
  Bigint total = Bigint(engine::valueAt(round, kAttackPoint).asString()) + damage;
  round[kAttackPoint] = total.toString();
  Bigint hitPoints(truncateToInt64(engine::valueAt(round, kEnemyHp).asDouble()));
  if (total < hitPoints) return false;
  rounds.erase(rounds.begin());
  return true;
}

void ArenaData::setupAutoMode() {
  engine::ValueMap hero = AppData::getInstance().getArenaCharaData();
  Bigint attack = Bigint(engine::valueAt(hero, "chara_atk").asString()) *
                  truncateToInt64(EffectData::getInstance().getCharaAtK());
  engine::ValueVector& rounds = list();
  size_t cleared = 0;
  while (cleared < kMaxAutoRounds && cleared < rounds.size()) {
    const engine::ValueMap& round = rounds[cleared].asMap();
    if (attack < Bigint(engine::valueAt(round, kEnemyHp).asString())) break;
    ++cleared;
  }
  rounds.erase(rounds.begin(), rounds.begin() + static_cast<std::ptrdiff_t>(cleared));
  // A strong hero reaching the end of the ladder is play, not a fault.
  if (rounds.empty()) engine::logInfo("ArenaData: the automatic fight cleared every round");
  save();
}
