// The weakening-damage number: the "effect7" animation at a quarter of its
// size with sound 106, the damage in light blue fading in just below it, and
// the header line "稲妻が発動し、相手に…のダメージ"; gone after S × 0.5.
// See EffectNodeBase for the shared rules.
#pragma once

#include <memory>
#include <string>

#include "battle/EffectNodeBase.h"

class Effect7DamageNode : public EffectNodeBase {
 public:
  static std::unique_ptr<Effect7DamageNode> createNode();

  // `damage` is the decimal text of the weakening damage.
  void animation(const std::string& damage);
};
