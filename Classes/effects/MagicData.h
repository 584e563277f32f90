// The reincarnation shop store, "magic_master.plist": the item store under
// the names "magic", "magic_master", "magic_id", "magic_name". Its entries
// are never timed and ignore the 0.1-second tick turns.
#pragma once

#include "effects/ItemStore.h"

class MagicData final : public ItemStore {
 public:
  static MagicData& getInstance();

 private:
  friend class engine::Singleton<MagicData>;
  MagicData();
};
