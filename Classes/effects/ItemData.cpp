/*
 * Supplies the single ItemStore set up with itemStoreConfig().
 */
#include "effects/ItemData.h"

ItemData& ItemData::getInstance() {
  return engine::Singleton<ItemData>::instance();
}

ItemData::ItemData() : ItemStore(itemStoreConfig()) {}
