// The currencies, the attack and gold bonuses and the best-hero record.
#include "roster/CharaData.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"

using namespace AppDataKeys;

namespace {

Bigint balanceOf(const engine::Value& value) {
  return Bigint(value.asString());
}

// A stored percentage where 0 means "not set", i.e. no change.
double percentOrNeutral(const engine::Value& value) {
  double percent = value.asDouble();
  return percent == 0.0 ? 100.0 : percent;
}

// The sum of the values of every key with the prefix, and how many of them
// are switched on (above 0).
struct PrefixSum {
  double sum = 0.0;
  int active = 0;
};

PrefixSum sumPrefix(const engine::ValueMap& map, std::string_view prefix) {
  PrefixSum result;
  // The map is ordered by key, so the keys sharing a prefix stand together: start at the first one
  // not below the prefix and stop at the first that no longer begins with it.
  for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix); ++it) {
    double value = it->second.asDouble();
    result.sum += value;
    // A bonus switched off is stored as 0, which adds nothing to the sum and must not be counted
    // either.
    if (value > 0.0) ++result.active;
  }
  return result;
}

}  // namespace

Bigint AppData::getCoin() const {
  return balanceOf(getValue(kCoin));
}

Bigint AppData::getCrystal() const {
  return balanceOf(getValue(kCrystal));
}

Bigint AppData::getGem() const {
  return balanceOf(getValue(kGem));
}

namespace {

// The balance key of a table's currency id; nullptr for an unknown id.
const char* currencyKeyOf(int currencyId) {
  switch (currencyId) {
    case 1: return kCoin;
    case 2: return kCrystal;
    case 3: return kGem;
    default: return nullptr;
  }
}

}  // namespace

// The result only tells whether the id is known; an unknown one changes and saves nothing.
bool AppData::addCurrencyOfId(int currencyId, double amount) {
  const char* key = currencyKeyOf(currencyId);
  if (key) addCurrency(key, amount);
  return key != nullptr;
}

bool AppData::useCurrencyOfId(int currencyId, double amount) {
  const char* key = currencyKeyOf(currencyId);
  if (key) useCurrency(key, amount);
  return key != nullptr;
}

void AppData::addCurrency(const char* key, double amount) {
  Bigint balance = balanceOf(getValue(key));
  // A negative stored balance counts as 0, so crediting 30 to -50 gives 30.
  if (balance < Bigint(0)) balance = Bigint(0);
  root()[key] = (balance + Bigint::fromDouble(amount)).toString();
  save();
}

// Spending never refuses: a cost above the balance leaves 0, so 300 less 500 is stored as "0",
// while 300 less 120 is "180". Whoever sells something has to compare price and balance first.
void AppData::useCurrency(const char* key, double amount) {
  Bigint balance = balanceOf(getValue(key));
  Bigint cost = Bigint::fromDouble(amount);
  bool empties = balance < cost || balance < Bigint(0);
  root()[key] = empties ? std::string("0") : (balance - cost).toString();
  save();
}

void AppData::addCoin(double amount) {
  addCurrency(kCoin, amount);
}
void AppData::useCoin(double amount) {
  useCurrency(kCoin, amount);
}
void AppData::addCrystal(double amount) {
  addCurrency(kCrystal, amount);
}
void AppData::useCrystal(double amount) {
  useCurrency(kCrystal, amount);
}
void AppData::addGem(double amount) {
  addCurrency(kGem, amount);
}
void AppData::useGem(double amount) {
  useCurrency(kGem, amount);
}

// Bonuses add up instead of multiplying. Each counted percentage gives up its own 100 and a single
// 100 is put back: 150, 120 and one use bonus of 130 make (400 - 300 + 100) / 100 = 2.0.
double AppData::getPlusAttackPower() const {
  double perRun = percentOrNeutral(getValue(kLevelupAttack));
  double lasting = percentOrNeutral(getValue(kLevelupAttackStatic));
  PrefixSum use = sumPrefix(file_.root(), kUseAttackPrefix);
  // The two level-up percentages always count, since an unset one reads as 100.
  int count = 2 + use.active;
  return (perRun + lasting + use.sum - 100.0 * count + 100.0) / 100.0;
}

// Same sum as for the attack, but without level-up parts: 150 and 120 give (270 - 200 + 100) / 100
// = 1.7, and no active key gives 1.0.
double AppData::getPlusCharaGetCurrencyId1() const {
  PrefixSum use = sumPrefix(file_.root(), kUseGoldPrefix);
  double result = (use.sum - 100.0 * use.active + 100.0) / 100.0;
  return result == 0.0 ? 1.0 : result;
}

// Only the part above 100 is added: 120 on an unset key stores 120, and another 120 makes it 140.
void AppData::addLevelupBonus(const char* key, double percent) {
  root()[key] = percentOrNeutral(getValue(key)) + (percent - 100.0);
}

void AppData::addPlusAttackPowerStatic(double percent) {
  addLevelupBonus(kLevelupAttackStatic, percent);
}

void AppData::addPlusAttackPower(double percent) {
  addLevelupBonus(kLevelupAttack, percent);
}

void AppData::addUseAttackPower(const std::string& key, double percent) {
  root()[key] = percent;
}

// The key stays with 0, which sumPrefix() neither adds nor counts.
void AppData::removeUseAttackPower(const std::string& key) {
  root()[key] = 0;
}

// The higher id wins and the level only breaks a tie. Against a record of id 12, level 30, id 13
// at level 1 replaces it, while id 12 at level 29 does not.
void AppData::updateArenaCharaData(const std::string& charaId, const std::string& charaLevel) {
  int id = engine::Value(charaId).asInt();
  int recordId = getValue(kMaxCharaId).asInt();
  if (id < recordId) return;
  if (id == recordId && engine::Value(charaLevel).asInt() < getValue(kMaxCharaLevel).asInt())
    return;
  root()[kMaxCharaId] = charaId;
  root()[kMaxCharaLevel] = charaLevel;
  save();
}

engine::ValueMap AppData::getArenaCharaData() {
  CharaData& roster = CharaData::getInstance();
  engine::ValueMap current = roster.getCurrentData(false);
  // The current hero is entered first, so the record read below already includes it; this getter
  // can therefore write the save.
  if (!current.empty()) {
    updateArenaCharaData(engine::valueAt(current, "chara_id").asString(),
                         engine::valueAt(current, "chara_lv").asString());
  }
  return roster.getCharaData(getValue(kMaxCharaId).asString(), getValue(kMaxCharaLevel).asString());
}
