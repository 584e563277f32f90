// The item store: items bought in the item shop, "item_master.plist".
// Three of them (ids 1, 2, 3) are timed. See ItemStore for the operations.
#pragma once

#include "effects/ItemStore.h"

class ItemData final : public ItemStore {
 public:
  static ItemData& getInstance();

 private:
  friend class engine::Singleton<ItemData>;
  ItemData();
};
