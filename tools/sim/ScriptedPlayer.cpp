#include "ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

#include "SimRecord.h"
#include "SimWorld.h"
#include "arena/BattleListLayer.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "effects/EffectData.h"
#include "effects/EffectKeys.h"
#include "effects/GachaData.h"
#include "effects/GachaListLayer.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/MenuItem.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/ZTMenuType.h"
#include "roster/CharaData.h"
#include "roster/CharaListLayer.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"
#include "roster/QuestListLayer.h"
#include "shop/LoginBonusLayer.h"
#include "state/AppData.h"
#include "tutorial/TutorialLayer.h"

namespace sim {

namespace {

constexpr int kGold = 1;
constexpr int kCrystal = 2;
constexpr int kJewel = 3;
constexpr int kAttributes = 5;
// Purchases in one look at the screens, so that a bug in a store that never
// takes the price cannot loop for ever.
constexpr int kMaxPurchasesPerLook = 300;
// Anything bought gains at least this much: an entry whose effect the
// player cannot weigh (a neutral pet, a skill trigger) is still worth its
// price once nothing better is on offer.
constexpr double kLeastGain = 0.01;
// A gacha pet multiplies one quantity by 1.1 to 4.5; a draw is taken to be
// worth this much of it.
constexpr double kDrawGain = 0.25;
// 24-hour operation keeps a business running with nobody there: worth little
// to a player who restarts the runs every few seconds, much to one who is
// away most of the day.
constexpr double kAutoWorthGreedy = 0.5;
constexpr double kAutoWorthIdle = 4.0;
// The special reincarnation's price in jewels.
constexpr int kSpecialReincarnationPrice = 500;
// Longest an arena fight or a reincarnation is waited for.
constexpr double kArenaFightSeconds = 180.0;
constexpr double kReincarnationSeconds = 60.0;
constexpr double kRankingAnswerWallSeconds = 5.0;
// After a look at an arena whose ladder has ended, the next look waits this
// long: the ladder only starts again with the week.
constexpr double kEndedArenaRestSeconds = 3600.0;

int intOf(const engine::ValueMap& map, const char* key) {
  return engine::valueAt(map, key).asInt();
}
std::string textOf(const engine::ValueMap& map, const std::string& key) {
  return engine::valueAt(map, key).asString();
}

Bigint balanceOf(int currency) {
  AppData& app = AppData::getInstance();
  if (currency == kGold) return app.getCoin();
  if (currency == kCrystal) return app.getCrystal();
  if (currency == kJewel) return app.getGem();
  return Bigint(0);
}

// The affordability rule of the effect screens: the whole part of the price
// against the balance.
bool canPay(int currency, double price) {
  if (!std::isfinite(price) || price < 0) return false;
  return balanceOf(currency) >= Bigint::fromDouble(std::trunc(price));
}

double relativeGain(double from, double to) {
  from = from > 0 ? from : 100.0;
  return std::max(std::fabs(to - from) / from, kLeastGain);
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(SimWorld& world, SimRecord& record, Strategy strategy)
    : world_(world), record_(record), strategy_(strategy) {}

void ScriptedPlayer::noteGoldRate(double perSecond) {
  if (!(perSecond > 0) || !std::isfinite(perSecond)) return;
  goldRate_ = goldRate_ > 0 ? 0.7 * goldRate_ + 0.3 * perSecond : perSecond;
}

double ScriptedPlayer::goldRate() {
  double business = 0;
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    business +=
        tables_.businessRate(textOf(entry, QuestKeys::kId), intOf(entry, QuestKeys::kLevel));
  }
  return std::max({goldRate_, business, 1.0});
}

namespace {

LoginBonusLayer* findLoginBonus(engine::Node& node) {
  if (auto* found = dynamic_cast<LoginBonusLayer*>(&node)) return found;
  for (const std::unique_ptr<engine::Node>& child : node.getChildren()) {
    if (LoginBonusLayer* found = findLoginBonus(*child)) return found;
  }
  return nullptr;
}

}  // namespace

void ScriptedPlayer::collectLoginBonus() {
  // The daily present pops up by itself after a start; the player touches
  // its button.
  MainScene* scene = world_.scene();
  LoginBonusLayer* bonus = scene ? findLoginBonus(*scene) : nullptr;
  if (!bonus || bonus->isCollected()) return;
  engine::MenuItem* button = bonus->collectButton();
  if (!button || !button->isEnabled()) return;
  button->activate();
  ++counts_.loginBonuses;
}

void ScriptedPlayer::readTutorial() {
  // An explanation popup: the player closes it, then touches the button it
  // points at (which ends the page), as the popup asks.
  MainScene* scene = world_.scene();
  auto* tutorial = scene ? scene->getChildByTag<TutorialLayer>(MainSceneTag::kTutorial) : nullptr;
  if (!tutorial) return;
  if (engine::MenuItem* close = tutorial->closeButton(); close && close->isEnabled())
    close->activate();
  if (scene->getChildByTag<TutorialLayer>(MainSceneTag::kTutorial) == tutorial) tutorial->endPage();
  ++counts_.tutorials;
}

void ScriptedPlayer::act() {
  if (!world_.scene()) return;
  readTutorial();
  collectLoginBonus();
  startIdleRuns();
  buyBest();
  choosePet();
  chooseFormation();
}

// ---- the offers ---------------------------------------------------------------

std::vector<ScriptedPlayer::Offer> ScriptedPlayer::offers() {
  std::vector<Offer> out;
  const double rate = goldRate();
  addHeroOffer(out);
  addBusinessOffers(out, rate);
  addAutoOffer(out, rate);
  addItemOffers(out, false);
  addItemOffers(out, true);
  addCompanionOffers(out);
  addGachaOffers(out);
  return out;
}

void ScriptedPlayer::addHeroOffer(std::vector<Offer>& out) {
  CharaData& roster = CharaData::getInstance();
  const engine::ValueMap target = roster.getCurrentData(true);
  const std::string id = textOf(target, "chara_id");
  if (id.empty()) return;
  const engine::ValueMap next = roster.getNextLevelData(id);
  if (next.empty()) return;
  const Bigint price = CharaListLayer::convCharaPrice(textOf(next, "currency_id1"));
  const double now = engine::valueAt(roster.getCurrentData(false), "chara_atk").asDouble();
  const double then = engine::valueAt(next, "chara_atk").asDouble();
  Offer offer;
  offer.currency = kGold;
  offer.price = price.toDouble();
  offer.gain = then > now ? std::max((then - now) / std::max(now, 1.0), kLeastGain) : kLeastGain;
  offer.counter = &counts_.heroLevels;
  offer.buy = [id, price] {
    // The hero list's purchase: only the purchase target, only when affordable.
    CharaData& roster = CharaData::getInstance();
    if (textOf(roster.getCurrentData(true), "chara_id") != id) return false;
    if (AppData::getInstance().getCoin() < price) return false;
    return roster.levelup() == 1;
  };
  out.push_back(std::move(offer));
}

void ScriptedPlayer::addBusinessOffers(std::vector<Offer>& out, double rate) {
  QuestData& quests = QuestData::getInstance();
  for (const engine::Value& value : quests.getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    const std::string id = textOf(entry, QuestKeys::kId);
    const int level = intOf(entry, QuestKeys::kLevel);
    if (level >= intOf(entry, QuestKeys::kLevelMax)) continue;
    const OfferTables::BusinessLevel& next = tables_.business(id, level + 1);
    if (!next.exists) continue;
    const Bigint price = OfferTables::priceShown(next);
    Offer offer;
    offer.currency = kGold;
    offer.price = price.toDouble();
    offer.gain = std::max(
        (tables_.businessRate(id, level + 1) - tables_.businessRate(id, level)) / rate, kLeastGain);
    offer.counter = &counts_.businessLevels;
    offer.buy = [id, level, price] {
      QuestData& quests = QuestData::getInstance();
      if (quests.getQuestInfo(id, level + 1).empty()) return false;
      if (AppData::getInstance().getCoin() < price) return false;
      quests.leveUp(id);
      return true;
    };
    out.push_back(std::move(offer));
  }
}

void ScriptedPlayer::addAutoOffer(std::vector<Offer>& out, double rate) {
  const engine::ValueMap offered = QuestData::getInstance().getNextAutoQuestInfo();
  const std::string id = textOf(offered, QuestKeys::kId);
  if (id.empty()) return;
  const engine::ValueMap* entry = nullptr;
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    if (textOf(value.asMap(), QuestKeys::kId) == id) entry = &value.asMap();
  }
  if (!entry || intOf(*entry, QuestKeys::kLevel) == 0 || intOf(*entry, QuestKeys::kAuto) != 0)
    return;
  const double worth = strategy_ == Strategy::Idle ? kAutoWorthIdle : kAutoWorthGreedy;
  const double gain = std::max(
      tables_.businessRate(id, intOf(*entry, QuestKeys::kLevel)) / rate * worth, kLeastGain);
  const std::string name = textOf(*entry, "quest_name");
  const std::string goldPrice = textOf(*entry, QuestKeys::kAutoPriceCoin);
  const bool goldWillDo =
      !goldPrice.empty() && AppData::getInstance().getCoin() >= Bigint(goldPrice);
  for (const ZtUseAutoType type : {ZtUseAutoTypeCoin, ZtUseAutoTypeGem}) {
    // Jewels are kept for the gacha unless the player is away most of the
    // day and the gold is not there.
    if (type == ZtUseAutoTypeGem && (strategy_ != Strategy::Idle || goldWillDo)) continue;
    const std::string price = textOf(
        *entry, type == ZtUseAutoTypeGem ? QuestKeys::kAutoPriceGem : QuestKeys::kAutoPriceCoin);
    if (price.empty()) continue;
    Offer offer;
    offer.currency = type == ZtUseAutoTypeGem ? kJewel : kGold;
    offer.price = Bigint(price).toDouble();
    offer.gain = gain;
    offer.counter = &counts_.autoBusinesses;
    offer.buy = [id, type, price] {
      // The business list header's check: gold is charged as a double.
      AppData& app = AppData::getInstance();
      const bool affordable = type == ZtUseAutoTypeGem
                                  ? app.getGem() >= Bigint(price)
                                  : app.getCoin() >= Bigint::fromDouble(Bigint(price).toDouble());
      if (!affordable) return false;
      QuestData::getInstance().setAutoQuest(id, type);
      return true;
    };
    out.push_back(std::move(offer));
  }
}

void ScriptedPlayer::addItemOffers(std::vector<Offer>& out, bool shop) {
  ItemStore& store = shop ? static_cast<ItemStore&>(MagicData::getInstance())
                          : static_cast<ItemStore&>(ItemData::getInstance());
  const std::string idKey = store.effectConfig().idKey;
  for (const engine::Value& value : store.getItemList()) {
    const engine::ValueMap& entry = value.asMap();
    if (intOf(entry, effect_keys::kMaxFlag) == 1 && intOf(entry, effect_keys::kValid) == 1)
      continue;  // "--": nothing offered
    if (engine::valueAt(entry, effect_keys::kDuration).asDouble() > 0) continue;  // a potion
    const std::string id = textOf(entry, idKey);
    const int level = intOf(entry, effect_keys::kLevel);
    Offer offer;
    offer.currency = intOf(entry, effect_keys::kNextCurrencyId);
    offer.price = engine::valueAt(entry, effect_keys::kNextCurrency).asDouble();
    if (offer.price <= 0) continue;
    offer.gain = relativeGain(tables_.levelValue(store, 0, id, level),
                              tables_.levelValue(store, 0, id, level + 1));
    offer.counter = &counts_.effectLevels;
    offer.buy = [&store, id, shop] {
      const engine::ValueMap* live = store.findEntry(0, id);
      if (!live) return false;
      const int currency = intOf(*live, effect_keys::kNextCurrencyId);
      if (!canPay(currency, engine::valueAt(*live, effect_keys::kNextCurrency).asDouble()))
        return false;
      if (shop)
        MagicData::getInstance().levelupItem(id);
      else
        ItemData::getInstance().levelupItem(id);
      return true;
    };
    out.push_back(std::move(offer));
  }
}

void ScriptedPlayer::addCompanionOffers(std::vector<Offer>& out) {
  MonsterData& monsters = MonsterData::getInstance();
  for (int a = 1; a <= kAttributes; ++a) {
    const auto attribute = static_cast<ZtMonsterAttributeType>(a);
    const engine::ValueMap chosen = monsters.getSelectedMonster(attribute);
    const double chosenValue = chosen.empty()
                                   ? 100.0
                                   : tables_.levelValue(monsters, a, textOf(chosen, "summons_id"),
                                                        intOf(chosen, effect_keys::kLevel));
    for (const engine::Value& value : monsters.getMonsterList(attribute)) {
      const engine::ValueMap& entry = value.asMap();
      if (intOf(entry, effect_keys::kMaxFlag) == 1 && intOf(entry, effect_keys::kValid) == 1)
        continue;
      const std::string id = textOf(entry, "summons_id");
      const int level = intOf(entry, effect_keys::kLevel);
      Offer offer;
      offer.currency = intOf(entry, effect_keys::kNextCurrencyId);
      offer.price = engine::valueAt(entry, effect_keys::kNextCurrency).asDouble();
      if (offer.price <= 0 || id.empty()) continue;
      offer.gain = relativeGain(chosenValue, tables_.levelValue(monsters, a, id, level + 1));
      offer.counter = &counts_.companions;
      offer.buy = [attribute, id] {
        // The companion screen's purchase: level it, choose it, tell the
        // formations and the main scene.
        MonsterData& monsters = MonsterData::getInstance();
        const engine::ValueMap live = monsters.getMonster(attribute, id);
        const int currency = intOf(live, effect_keys::kNextCurrencyId);
        if (!canPay(currency, engine::valueAt(live, effect_keys::kNextCurrency).asDouble()))
          return false;
        monsters.levelupMonster(attribute, id);
        if (intOf(monsters.getMonster(attribute, id), effect_keys::kSelected) != 1)
          monsters.chageMonster(attribute, id);
        PartyData::getInstance().checkAndUpdateParty();
        engine::Value payload(static_cast<int>(attribute));
        engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangeSummons, &payload);
        return true;
      };
      out.push_back(std::move(offer));
    }
  }
}

void ScriptedPlayer::addGachaOffers(std::vector<Offer>& out) {
  GachaData& gacha = GachaData::getInstance();
  const int remaining = gacha.getRemainingCount();
  if (remaining < 1) return;
  const bool eleven =
      remaining >= GachaListLayer::kElevenDraws && canPay(kJewel, GachaListLayer::kElevenPrice);
  Offer offer;
  offer.currency = kJewel;
  offer.price = eleven ? GachaListLayer::kElevenPrice : GachaListLayer::kSinglePrice;
  offer.gain = kDrawGain * (eleven ? GachaListLayer::kElevenDraws : 1);
  offer.counter = &counts_.gachaDraws;
  offer.buy = [this, eleven] {
    // The gacha list's draws: the pets are levelled by the draw, the jewels
    // paid for what was drawn; the animation is not played.
    GachaData& gacha = GachaData::getInstance();
    std::vector<engine::ValueMap> pets;
    int price = GachaListLayer::kSinglePrice;
    if (eleven) {
      if (!canPay(kJewel, GachaListLayer::kElevenPrice)) return false;
      for (engine::ValueMap& pet : gacha.playGacha11())
        if (!pet.empty()) pets.push_back(std::move(pet));
      price = pets.size() < static_cast<size_t>(GachaListLayer::kElevenDraws)
                  ? GachaListLayer::kSinglePrice * static_cast<int>(pets.size())
                  : GachaListLayer::kElevenPrice;
    } else {
      if (!canPay(kJewel, GachaListLayer::kSinglePrice)) return false;
      engine::ValueMap pet = gacha.playGacha(0);
      if (!pet.empty()) pets.push_back(std::move(pet));
    }
    if (pets.empty()) return false;
    AppData::getInstance().useGem(price);
    for (const engine::ValueMap& pet : pets) {
      const std::string id = textOf(pet, "gacha_id");
      record_.milestone(
          "pet" + id,
          "gacha pet " + textOf(pet, "item_name") + " (rarity " + textOf(pet, "gacha_star") + ")",
          world_.elapsed());
    }
    return true;
  };
  out.push_back(std::move(offer));
}

bool ScriptedPlayer::buyBest() {
  bool bought = false;
  for (int n = 0; n < kMaxPurchasesPerLook; ++n) {
    // Values only compare within one currency: the best affordable offer of
    // each currency is bought, then the screens are looked at again.
    std::vector<Offer> all = offers();
    const Offer* best[kJewel + 1] = {};
    double bestValue[kJewel + 1] = {};
    for (const Offer& offer : all) {
      if (offer.currency < kGold || offer.currency > kJewel) continue;
      if (!canPay(offer.currency, offer.price)) continue;
      const double value = offer.gain / std::max(offer.price, 1.0);
      if (!best[offer.currency] || value > bestValue[offer.currency]) {
        best[offer.currency] = &offer;
        bestValue[offer.currency] = value;
      }
    }
    bool any = false;
    for (const Offer* offer : best) {
      if (!offer || !offer->buy()) continue;
      ++*offer->counter;
      any = true;
    }
    if (!any) break;
    bought = true;
  }
  return bought;
}

// ---- starting runs, choosing ------------------------------------------------

void ScriptedPlayer::startIdleRuns() {
  QuestData& quests = QuestData::getInstance();
  std::vector<std::string> idle;
  for (const engine::Value& value : quests.getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    // The business list's rule: only an idle single-run business starts.
    if (intOf(entry, QuestKeys::kLevel) > 0 && intOf(entry, QuestKeys::kAuto) == 0 &&
        intOf(entry, QuestKeys::kNowSecond) == 0 && intOf(entry, QuestKeys::kOnceEnd) == 0)
      idle.push_back(textOf(entry, QuestKeys::kId));
  }
  for (const std::string& id : idle) {
    quests.startQuest(id);
    ++counts_.runsStarted;
  }
}

void ScriptedPlayer::choosePet() {
  GachaData& gacha = GachaData::getInstance();
  const engine::ValueMap* best = nullptr;
  for (const engine::Value& value : gacha.getGachaList()) {
    const engine::ValueMap& pet = value.asMap();
    if (intOf(pet, effect_keys::kLevel) < 1) continue;
    if (!best || intOf(pet, "gacha_star") > intOf(*best, "gacha_star") ||
        (intOf(pet, "gacha_star") == intOf(*best, "gacha_star") &&
         intOf(pet, effect_keys::kLevel) > intOf(*best, effect_keys::kLevel)))
      best = &pet;
  }
  if (!best || intOf(*best, effect_keys::kSelected) == 1) return;
  gacha.chageGacha(textOf(*best, "gacha_id"));
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangePet);
}

void ScriptedPlayer::chooseFormation() {
  PartyData& parties = PartyData::getInstance();
  MonsterData& monsters = MonsterData::getInstance();
  const engine::ValueVector& list = parties.getPartyList();
  // The last formation whose companions are all owned, taken once when it
  // first can be: the player then goes on buying companions as before.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const engine::ValueMap& party = it->asMap();
    const std::string id = textOf(party, "party_id");
    bool owned = true;
    for (int a = 1; a <= kAttributes && owned; ++a) {
      const std::string member = textOf(party, "summons" + std::to_string(a) + "_id");
      owned = intOf(monsters.getMonster(a, member), effect_keys::kLevel) >= 1;
    }
    if (!owned) continue;
    if (record_.reached("formation" + id)) return;
    record_.milestone("formation" + id, "formation " + textOf(party, "item_name"),
                      world_.elapsed());
    if (intOf(party, effect_keys::kSelected) != 1) parties.chageParty(id);
    for (int a = 1; a <= kAttributes; ++a) {
      const auto attribute = static_cast<ZtMonsterAttributeType>(a);
      const std::string member =
          textOf(parties.getParty(id), "summons" + std::to_string(a) + "_id");
      if (intOf(monsters.getMonster(a, member), effect_keys::kSelected) == 1) continue;
      monsters.chageMonster(attribute, member);
      engine::Value payload(a);
      engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangeSummons, &payload);
    }
    parties.checkAndUpdateParty();
    ++counts_.formations;
    return;
  }
}

// ---- reincarnation and the arena ------------------------------------------------

bool ScriptedPlayer::reincarnateIfStalled(bool stalled) {
  MainScene* scene = world_.scene();
  AppData& app = AppData::getInstance();
  if (!scene || !stalled || !(app.getReincarnation(false) > 0)) return false;
  // The special one when the jewels have nothing better to buy.
  const bool special = GachaData::getInstance().getRemainingCount() == 0 &&
                       canPay(kJewel, kSpecialReincarnationPrice);
  const int run = app.getReincarnationCount();
  scene->reincarnation(special);
  // The farewell plays, then the stores start over and a new scene comes.
  world_.playUntil(
      [run] {
        return AppData::getInstance().getReincarnationCount() > run && MainScene::running();
      },
      kReincarnationSeconds);
  world_.play(2.0);
  if (app.getReincarnationCount() <= run) return false;
  ++counts_.reincarnations;
  return true;
}

void ScriptedPlayer::fightArena() {
  MainScene* scene = world_.scene();
  Common& common = Common::getInstance();
  if (!scene || common.getStamina() <= 0 || world_.elapsed() < arenaRestUntil_) return;
  scene->selectedMenu(ZTMenuTypeBattle, ZtMonsterAttributeType1);
  // The screen asks the ranking server for the ranking as it opens; ask
  // too and wait for the answer with the clock held, so that it lands at
  // the same game instant in every run.
  bool answered = false;
  common.receiveRankingData([&answered](bool) { answered = true; });
  world_.waitForAnswer([&answered] { return answered; }, kRankingAnswerWallSeconds);
  world_.waitForAnswer([] { return false; }, 0.02);
  auto screen = [] {
    MainScene* main = MainScene::running();
    return main ? main->getChildByTag<BattleListLayer>(BattleListLayer::kScreenTag) : nullptr;
  };
  while (BattleListLayer* list = screen()) {
    const int stamina = common.getStamina();
    if (stamina <= 0) break;
    if (stamina == Common::kMaxStamina)
      list->autoFight();
    else
      list->normalFight();
    if (!list->fighting()) {  // the ladder has ended
      arenaRestUntil_ = world_.elapsed() + kEndedArenaRestSeconds;
      break;
    }
    ++counts_.arenaFights;
    world_.playUntil([&screen] { return !screen() || !screen()->fighting(); }, kArenaFightSeconds);
    if (strategy_ == Strategy::Greedy) break;  // an auto fight at full stamina only
  }
  if (MainScene* main = world_.scene()) main->selectedMenu(ZTMenuTypeNone, ZtMonsterAttributeType1);
}

}  // namespace sim
