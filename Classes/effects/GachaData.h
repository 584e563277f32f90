// The gacha pet store, "gacha_master.plist": pets drawn at random, one level
// per draw, out of the pool at their last level.
//
// One pet is chosen at a time ("selected_flag" and "valid_flag" together) and
// only the chosen pet acts. A draw weighs the candidates by
// "gacha_probability" with one 32-bit draw of the engine's entropy source; a
// pool without candidates (or whose weights sum to 0 or less) draws nothing
// and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "effects/EffectItemStore.h"

class GachaData final : public EffectItemStore {
 public:
  static GachaData& getInstance();

  engine::ValueVector& getGachaList() { return entries(); }
  // Copies; empty when nothing matches.
  engine::ValueMap getGacha(const std::string& id);
  engine::ValueMap getSelectedGacha();
  // Chooses the pet alone, or unchooses it when it was chosen; writes.
  void chageGacha(const std::string& id);
  engine::ValueMap getGachaInfo(const std::string& id, int level) const;
  int getMaxLevel(const std::string& id) const;
  // One level more, free of charge; writes.
  void levelupGacha(const std::string& id);

  // One draw among the pets below their last level (of that rarity when star
  // is 1 or more); the drawn pet after its level-up, or empty when none.
  engine::ValueMap playGacha(int star);
  // Eleven draws; the eleventh favours rarity 4 when none of the first ten
  // was above rarity 3. Each result is a copy taken right after its draw.
  std::vector<engine::ValueMap> playGacha11();
  // How many draws the pool still allows.
  int getRemainingCount() const;

 private:
  friend class engine::Singleton<GachaData>;
  GachaData();
};
