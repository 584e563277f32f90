// The skill-damage number: the "effect31" animation at a quarter of its
// size with sound 103, the damage in magenta fading in just below it, and
// the header line "猛毒が発動し、相手に…のダメージ"; gone after S × 0.5.
// See EffectNodeBase for the shared rules.
#pragma once

#include <memory>
#include <string>

#include "battle/EffectNodeBase.h"

class Effect31DamageNode : public EffectNodeBase {
 public:
  static std::unique_ptr<Effect31DamageNode> createNode();

  // `damage` is the decimal text of the skill damage.
  void animation(const std::string& damage);
};
