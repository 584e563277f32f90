/*
 * Supplies the instance and its configuration; ItemStore does the rest.
 */
#include "effects/MagicData.h"

MagicData& MagicData::getInstance() {
  return engine::Singleton<MagicData>::instance();
}

MagicData::MagicData() : ItemStore(magicStoreConfig()) {}
