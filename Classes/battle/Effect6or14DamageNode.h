// The spark of a hit: the "effect14" animation and sound 107 for a critical
// hit, "effect6" and sound 105 for a normal one, at a quarter of its size,
// gone after one attack interval S. See EffectNodeBase for the shared rules.
#pragma once

#include <memory>

#include "battle/EffectNodeBase.h"

class Effect6or14DamageNode : public EffectNodeBase {
 public:
  static std::unique_ptr<Effect6or14DamageNode> createNode(bool critical);

  void animation();
  bool isCritical() const { return critical_; }

 private:
  bool critical_ = false;
};
