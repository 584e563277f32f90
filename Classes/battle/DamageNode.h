// The damage number of a hit: the short form of the damage in yellow
// (13.5 points), or in red at 18 points for a critical hit, rising from
// where the battle flow put it to (w/2 − 85, h − 60) while it fades out over
// S × 0.5, then gone. A critical hit also puts "敵に…のクリティカルダメージ"
// into the header message box. See EffectNodeBase for the shared rules.
#pragma once

#include <memory>
#include <string>

#include "battle/EffectNodeBase.h"

class DamageNode : public EffectNodeBase {
 public:
  static std::unique_ptr<DamageNode> create();

  // `damage` is the decimal text of the hit's damage.
  void animation(const std::string& damage, bool critical);
};
