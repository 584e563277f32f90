// The boss alert: the "boss_alert" animation "Animation/anime_1" at half its
// size with sound 110, gone after three attack intervals.
// See EffectNodeBase for the shared rules.
#pragma once

#include <memory>

#include "battle/EffectNodeBase.h"

class EffectBossAlertNode : public EffectNodeBase {
 public:
  static std::unique_ptr<EffectBossAlertNode> createNode();

  void animation();
};
