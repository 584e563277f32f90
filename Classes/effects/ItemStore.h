// The item store's operations, shared by the item store (ItemData) and the
// reincarnation shop store (MagicData), which is the same store under other
// names: entries are bought level by level with one of the three currencies;
// timed entries act for a purchased number of seconds.
//
// Contract: levelupItem pays without checking the balance (the screens check)
// and writes the save; a purchase at the last level pays the stored price
// again and only re-activates the entry. An unknown id changes nothing.
#pragma once

#include <string>

#include "effects/EffectItemStore.h"

class ItemStore : public EffectItemStore {
 public:
  engine::ValueVector& getItemList() { return entries(); }
  // A copy of the first entry with that id; empty when none.
  engine::ValueMap getItem(const std::string& id);
  engine::ValueMap getItemInfo(const std::string& id, int lv) const;
  int getMaxLevel(const std::string& id) const;
  engine::ValueMap getItemConfigInfo(const std::string& configNo) const;
  void levelupItem(const std::string& id);

  // One second of the timed entries' countdown; writes the save. A purchase
  // of D seconds acts for D + 1 calls, the last one showing 0 seconds.
  void updateConsumptionItem();
  // Seconds left of the timed entry whose id equals type while it acts, else 0.
  int getConsumptionItemRemainingSec(ztConsumptionItemType type) const;

  // Kept for the family's interface; they change nothing.
  void updateOtherEffect() {}
  void resetItem(const std::string& /*unused*/) {}

 protected:
  explicit ItemStore(EffectStoreConfig config) : EffectItemStore(std::move(config)) {}
};
