/*
 * Loads the "burst" set in createNode and leaves sound, playback and removal to playAndRemove,
 * with S as the lifetime.
 */
#include "battle/EffectBurstDamageNode.h"

#include "frame/Sound.h"

namespace {
constexpr float kScale = 0.25f;
}  // namespace

std::unique_ptr<EffectBurstDamageNode> EffectBurstDamageNode::createNode() {
  auto node = std::make_unique<EffectBurstDamageNode>();
  node->initEffect("burst", kScale);
  return node;
}

void EffectBurstDamageNode::animation() {
  playAndRemove("e038/hit", ZT_SOUND_SE_LOST, attackSpeed());
}
