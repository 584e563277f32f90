// The formation store, "party_master.plist": each formation names one
// companion per attribute and acts while exactly those five are chosen.
//
// Formations start at level 1. "selected_flag" and "valid_flag" always change
// together; checkAndUpdateParty re-derives them from the chosen companions and
// announces each formation that is complete ("...が発動", at every check) or
// that has just broken ("...が消滅") in the main scene's header line.
#pragma once

#include <string>

#include "effects/EffectItemStore.h"

class PartyData final : public EffectItemStore {
 public:
  static PartyData& getInstance();

  engine::ValueVector& getPartyList() { return entries(); }
  // Copies; empty when nothing matches.
  engine::ValueMap getParty(const std::string& id);
  engine::ValueMap getSelectedParty();
  // Activates the formation alone, or deactivates it when it was active; writes.
  void chageParty(const std::string& id);
  void checkAndUpdateParty();
  engine::ValueMap getPartyInfo(const std::string& id, int level) const;
  int getMaxLevel(const std::string& id) const;
  // One level more, free of charge; writes.
  void levelupParty(const std::string& id);

 private:
  friend class engine::Singleton<PartyData>;
  PartyData();
};
