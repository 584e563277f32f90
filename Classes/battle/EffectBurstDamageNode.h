// The burst when an enemy falls: the "burst" animation "e038/hit" at a
// quarter of its size with sound 112, gone after one attack interval S.
// See EffectNodeBase for the shared rules.
#pragma once

#include <memory>

#include "battle/EffectNodeBase.h"

class EffectBurstDamageNode : public EffectNodeBase {
 public:
  static std::unique_ptr<EffectBurstDamageNode> createNode();

  void animation();
};
