// The table look-ups behind every offer the scripted player weighs: what a
// business pays per run at a level and what that level costs, and the value
// of an effect entry at a level. The effects that scale prices and income
// change as things are bought, so they are applied on every use. The player looks at every offer
// again after each purchase, up to hundreds of times a minute, while the tables never change during
// a run of the game; so each answer is read from the tables once and remembered.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "frame/Bigint.h"

class EffectItemStore;

namespace sim {

class OfferTables {
 public:
  struct BusinessLevel {
    bool exists = false;
    Bigint price;        // of this level, before the price effect
    double income = 0;   // gold per run, before the income effect
    double seconds = 0;  // length of a run, before the speed effect
  };

  const BusinessLevel& business(const std::string& id, int level);
  // The price of a business level as the business list shows it.
  static Bigint priceShown(const BusinessLevel& level);
  // Gold per second of a business at a level under the effects acting now;
  // 0 below level 1 or past the table.
  double businessRate(const std::string& id, int level);
  // The effect value of an entry at a level, 100 (no change) below level 1
  // or past the table.
  double levelValue(const EffectItemStore& store, int attribute, const std::string& id, int level);

 private:
  std::map<std::pair<std::string, int>, BusinessLevel> businesses_;
  std::map<std::tuple<std::string, int, std::string, int>, double> values_;
};

}  // namespace sim
