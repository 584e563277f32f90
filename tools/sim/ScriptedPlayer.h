// The scripted player: looks at the screens' numbers and acts through the
// same store calls, with the same checks, as the screens do when they are
// touched (the explanation popups, the daily login present, the hero list, the business list and
// its 24-hour offer, the item list, the reincarnation shop, the companion and formation screens,
// the gacha, the reincarnation screen and the arena).
//
// Buying: every offer the screens make (the next hero level, a business
// level, 24-hour operation, a level of an item, a reincarnation-shop entry
// or a companion, a gacha draw) is given a value: the relative gain it
// brings (attack for a hero level, the share of gold income for a business,
// the change of the effect percentage for an effect entry) per unit of its
// price. Each currency goes to its best affordable offer, again and again,
// while something is affordable. Timed potions are left alone: their gain
// lasts half an hour and the scripted player cannot tell when it matters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OfferTables.h"

namespace sim {

class SimRecord;
class SimWorld;

enum class Strategy { Greedy, Idle };

struct PlayerCounts {
  int heroLevels = 0;
  int businessLevels = 0;
  int autoBusinesses = 0;
  int runsStarted = 0;
  int effectLevels = 0;
  int companions = 0;
  int formations = 0;
  int gachaDraws = 0;
  int reincarnations = 0;
  int arenaFights = 0;
  int loginBonuses = 0;
  int tutorials = 0;
  int total() const {
    return heroLevels + businessLevels + autoBusinesses + effectLevels + companions + gachaDraws;
  }
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(SimWorld& world, SimRecord& record, Strategy strategy);

  // One look at the screens: buys, starts the idle single-run businesses,
  // picks the pet and the formation.
  void act();
  // Reincarnates when the run has stalled and it pays; true if it did.
  bool reincarnateIfStalled(bool stalled);
  // Fights the arena on the stamina there is (auto fight at full stamina).
  void fightArena();

  // The gold earned per second, as the player has seen it lately.
  void noteGoldRate(double perSecond);
  const PlayerCounts& counts() const { return counts_; }

 private:
  struct Offer {
    int currency = 0;  // 1 gold, 2 crystals, 3 jewels
    double price = 0;
    double gain = 0;
    int* counter = nullptr;
    std::function<bool()> buy;  // false: the screen refused
  };

  std::vector<Offer> offers();
  void addHeroOffer(std::vector<Offer>& out);
  void addBusinessOffers(std::vector<Offer>& out, double rate);
  void addAutoOffer(std::vector<Offer>& out, double rate);
  void addItemOffers(std::vector<Offer>& out, bool shop);
  void addCompanionOffers(std::vector<Offer>& out);
  void addGachaOffers(std::vector<Offer>& out);
  bool buyBest();
  void readTutorial();
  void collectLoginBonus();
  void startIdleRuns();
  void choosePet();
  void chooseFormation();
  double goldRate();

  SimWorld& world_;
  SimRecord& record_;
  Strategy strategy_;
  OfferTables tables_;
  PlayerCounts counts_;
  double goldRate_ = 0;
  double arenaRestUntil_ = 0;  // game time
};

}  // namespace sim
