// One hero attack: the hit, the damage on the enemy, the kill and its pay.
#include "arena/ArenaData.h"
#include "effects/EffectData.h"
#include "engine/core/Log.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "missions/MissionData.h"
#include "roster/CharaData.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"
#include "state/Truncate.h"

using namespace AppDataKeys;

namespace {

double effectOf(ZtItemConfigType type) {
  return EffectData::getInstance().getEffect(type);
}

std::string text(const engine::ValueMap& map, std::string_view key) {
  return engine::valueAt(map, key).asString();
}

Bigint amountOf(const engine::ValueMap& map, std::string_view key) {
  return Bigint(engine::valueAt(map, key).asString());
}

// An enemy's hit points as the fall test reads them: through a real.
Bigint hitPointsOf(const engine::ValueMap& enemy) {
  return Bigint(truncateToInt64(engine::valueAt(enemy, kEnemyHp).asDouble()));
}

// The "no" of the first row, from the last row up, whose "probability"
// reaches a draw of 1 … 100.
int drawBonus(const char* table) {
  int draw = Common::getInstance().rand(1, 100);
  const CsvTable& rows = Csv::rows(table);
  // The order of the rows matters: with probabilities 100, 30 and 5 from top to bottom, a draw of
  // 4 takes the last row, 20 the middle one and 80 the first. A large value at the bottom would
  // hide the rows above it.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (engine::Value(Csv::cell(*row, "probability")).asInt() >= draw)
      return engine::Value(Csv::cell(*row, "no")).asInt();
  }
  return 0;
}

}  // namespace

double AppData::getAttackSpeed() const {
  double seconds = getValue(kAttackSpeed).asDouble() * effectOf(ZtIcCharaAtkSpeed);
  // Infinity would pass the comparison alone, so it needs the finite test. The flag keeps a
  // lasting bad setting from logging on every call.
  if (std::isfinite(seconds) && seconds > 0.0) return seconds;
  // A pace of zero or less would run every animation in no time at all.
  if (!warnedAttackSpeed_) {
    engine::logWarning("AppData: attack pace " + std::to_string(seconds) +
                       " s is not usable; attacking once a second");
    warnedAttackSpeed_ = true;
  }
  return 1.0;
}

bool AppData::isCriticalAttack() const {
  int draw = Common::getInstance().rand(1, 100);
  // A ratio of 5 with an effect of 2 makes draws 1 to 10 critical. The draw starts at 1, so a
  // ratio of 0 never hits critically, and a product of 100 or more does so each time.
  return draw <= getValue(kCriticalRatio).asDouble() * effectOf(ZtIcCharaCritical);
}

int AppData::getCrystalPlusBonus() const {
  return drawBonus(kCrystalBonusTable);
}

int AppData::getGemPlusBonus() const {
  return drawBonus(kGemBonusTable);
}

// Works out the plain hit and marks a critical one in `data`; skill and weakening are added later
// by applyHit(). In the arena, fetching the hero also updates the best-hero record.
Bigint AppData::heroHit(bool arena, ZtAttackData& data) {
  engine::ValueMap hero =
      arena ? getArenaCharaData() : CharaData::getInstance().getCurrentData(false);
  if (hero.empty() && !warnedNoHero_) {
    engine::logWarning("AppData: no hero row for the battle; the hero hits for 0");
    warnedNoHero_ = true;
  }
  Bigint base = amountOf(hero, "chara_atk");
  Bigint hit = base.scaled(effectOf(ZtIcCharaAtK));
  if (isCriticalAttack()) {
    data.isCritical = true;
    double ratio = getValue(kCriticalAttackRatio).asDouble() * effectOf(ZtIcCharaCriticalAtk);
    // The factor is a percentage cut to a whole number before it multiplies: a hit of 200 at 150
    // becomes 30000, then 300 after the division.
    hit = hit * truncateToInt64(ratio);
    hit = Bigint::fromDouble(hit.toDouble() / 100.0);
  }
  return hit;
}

// Applies the hit to the enemy entry: the skill and weakening extras, the
// record's copy of the enemy, the hit counter. Returns the enemy's damage
// including this hit.
Bigint AppData::applyHit(bool skill, bool arena, engine::ValueMap& enemy, ZtAttackData& data) {
  if (skill) {
    // An extra on top of the plain damage, not a replacement: damage 100 with an effect of 1.5
    // adds 150, for 250 in all. data.damage must be set before this.
    data.skillDamage = data.damage.scaled(effectOf(ZtIcCharaAtK2));
  }
  double weakening = effectOf(ZtIcCharaEnemy);
  if (weakening != 1.0) {
    Bigint hp = amountOf(enemy, kEnemyHpMax);
    // Weakening counts as damage, taken from the full hit points: 1000 with a factor of 0.9 adds
    // 100 to each hit while the effect holds.
    data.weakenDamage = hp - hp.scaled(weakening);
  }
  // Arena enemies must not move the player's stage position, so this part is for stage enemies
  // only.
  if (!arena) {
    data.stageMain = engine::valueAt(enemy, kStageMainCol).asInt();
    data.stageSub = engine::valueAt(enemy, kStageSubCol).asInt();
    root()[kNowStageMain] = data.stageMain;
    root()[kNowStageSub] = data.stageSub;
    data.stageBg = text(enemy, kStageBg);
    data.stageBgm = text(enemy, kStageBgm);
  }
  data.enemyHp = engine::valueAt(enemy, kEnemyHp).asDouble();
  data.enemySsId = text(enemy, kEnemySsId);
  data.attackPointBefore = amountOf(enemy, kAttackPoint);

  // Widened to 64 bits before adding, so the largest int cannot overflow. The count lives in the
  // enemy's entry, and hits 10, 20, 30 and so on mark a counter turn.
  int64_t count = int64_t{engine::valueAt(enemy, kAttackCount).asInt()} + 1;
  enemy[kAttackCount] = std::to_string(count);
  data.isCounterTurn = count % 10 == 0;
  // The sum is returned, not stored: battleStage() writes it to the enemy, while battleArena()
  // hands on only the increase.
  return data.attackPointBefore + data.damage + data.skillDamage + data.weakenDamage;
}

void AppData::payKill(const engine::ValueMap& enemy, ZtAttackData& data) {
  data.getCoin = Bigint::fromDouble(engine::valueAt(enemy, kGold).asDouble() *
                                    effectOf(ZtIcCharaGetCurrencyId1));
  // The bonus is added after the effect, so it is not multiplied: 3 crystals at 1.5 plus a bonus
  // of 2 make 6.5, paid as 6.
  double crystals =
      engine::valueAt(enemy, kCrystals).asDouble() * effectOf(ZtIcCharaGetCurrencyId2) +
      getCrystalPlusBonus();
  data.getCrystal = clampToInt32(truncateToInt64(crystals));
  data.getGem = clampToInt32(int64_t{engine::valueAt(enemy, kJewels).asInt()} + getGemPlusBonus());
  // Written straight into the document, since battle() saves once at the end; addCoin() and its
  // siblings would save for each currency.
  root()[kCoin] = (getCoin() + data.getCoin).toString();
  root()[kCrystal] = (getCrystal() + Bigint(data.getCrystal)).toString();
  root()[kGem] = (getGem() + Bigint(data.getGem)).toString();
}

void AppData::battleStage(bool skill, ZtAttackData& data) {
  // An empty list is loaded again before the enemy is fetched; otherwise the hit would land on the
  // blank scratch entry.
  if (!hasStageEnemy() && !loadStageOrLast(getNowStageMain())) {
    engine::logWarning("AppData: the stage table has no stage; the attack hits nothing");
    return;
  }
  engine::ValueMap& enemy = getNowStageData();
  Bigint total = applyHit(skill, false, enemy, data);
  // Stored before the fall test, so an enemy that survives keeps its damage for the next attack.
  // Damage equal to the hit points is enough to fell it.
  enemy[kAttackPoint] = total.toString();
  if (total < hitPointsOf(enemy)) return;

  // Pays before the erase below, because `enemy` refers into that list.
  payKill(enemy, data);
  engine::ValueVector& stage = root()[kStage].asVector();
  stage.erase(stage.begin());  // `enemy` is gone from here on
  // True when one enemy is left: from three, the first kill leaves two and gives false, the second
  // leaves one and gives true.
  data.isBossNext = stage.size() == 1;
  if (stage.empty()) {
    MissionData::getInstance().countUpMissionType(ZtMissionUnitStageClear);
    data.result = ZtAttackData::kStageCleared;
    setNextStageData();
  } else {
    data.result = ZtAttackData::kDefeated;
  }
  // Counted after payKill(), so the kill is paid with the effects as they stood during the attack.
  EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
}

// The arena round keeps its damage in the arena store: ArenaData::attack adds
// this hit once, so the round's damage is never counted twice.
void AppData::battleArena(bool skill, ZtAttackData& data) {
  ArenaData& arena = ArenaData::getInstance();
  if (!arena.hasCurrentRound()) {
    engine::logWarning("AppData: every arena round is cleared; the attack hits nothing");
    return;
  }
  engine::ValueMap& enemy = arena.getNowEmeny();
  Bigint total = applyHit(skill, true, enemy, data);
  if (total >= hitPointsOf(enemy)) EffectData::getInstance().updateTurnCount(ZtTurnTypeEnemy);
  // Passes only this hit's share: 300 before and 350 after gives 50.
  if (arena.attack(total - data.attackPointBefore)) data.result = ZtAttackData::kDefeated;
}

std::unique_ptr<ZtAttackData> AppData::battle(bool skill, ztBattleMode mode) {
  auto data = std::make_unique<ZtAttackData>();
  bool arena = mode == ztBattleModeArena;
  // Must come first, since both battle paths build on data->damage.
  data->damage = heroHit(arena, *data);
  if (arena) {
    battleArena(skill, *data);
  } else {
    battleStage(skill, *data);
  }
  // One save covers the damage, the position and the pay, and also runs when the attack hit
  // nothing.
  save();
  return data;
}

// Uses the first table row for the current main stage; without one the result is 0. A row of 100
// with effects 1.1 and 1.5 gives 110 normally and 100 × 2 × 1.1 × 1.5 = 330 when special.
double AppData::getReincarnation(bool special) const {
  int stage = getNowStageMain();
  double crystals = 0.0;
  for (const CsvRow& row : Csv::rows(kReincarnationTable)) {
    if (engine::Value(Csv::cell(row, "STAGE")).asInt() == stage) {
      crystals = engine::Value(Csv::cell(row, "currency_id_2")).asDouble();
      break;
    }
  }
  if (crystals > 0.0) {
    if (special) crystals *= 2.0;
    crystals *= effectOf(ZtIcRisetGetCurrencyId2);
    if (special) crystals *= effectOf(ZtIcRisetGetCurrencyId2_2);
  }
  return crystals;
}
