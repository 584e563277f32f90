/*
 * Ends a run as one transaction: pays the crystals, restarts the run's stores one after another
 * and advances the reincarnation turn, then commits every save together. A special run also
 * updates the strength effects and is charged jewels after the resets.
 */
#include "state/Reincarnation.h"

#include <cmath>
#include <string>

#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/ItemData.h"
#include "effects/MagicData.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "effects/PartyData.h"
#include "engine/core/Log.h"
#include "frame/SaveBatch.h"
#include "missions/MissionData.h"
#include "mixing/MixItemData.h"
#include "roster/CharaData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

double Reincarnation::crystalsFor(bool special) {
  return AppData::getInstance().getReincarnation(special);
}

bool Reincarnation::finish(bool special, double crystals) {
  // Infinity and NaN are refused along with 0 and negative amounts, before any store is touched.
  if (!std::isfinite(crystals) || !(crystals > 0.0)) {
    engine::logWarning("reincarnation refused: it would pay " + std::to_string(crystals) +
                       " crystals");
    return false;
  }
  // Must be open before the first change, because addCrystal() already calls save().
  SaveBatch batch("reincarnation");
  AppData& app = AppData::getInstance();
  // Paid first, so that the new run carries the crystals over.
  app.addCrystal(crystals);
  app.reInitialize();
  QuestData::getInstance().reInitialize();
  CharaData::getInstance().reInitialize();
  ItemData::getInstance().reInitialize();
  MagicData::getInstance().reInitialize();
  MonsterData::getInstance().reInitialize();
  MissionData::getInstance().reInitialize();
  PartyData::getInstance().reInitialize();
  GachaData::getInstance().reInitialize();
  MixItemData::getInstance().reInitialize();
  EffectData::getInstance().updateTurnCount(ZtTurnTypeReincarnation);
  if (special) {
    OtherEffectData::getInstance().updateStrengthReincarnation();
    // useGem() stops at 0 instead of refusing, so the caller must have checked the balance.
    app.useGem(kSpecialGemCost);
  }
  return batch.commit();
}
