/*
 * Picks the effect from one flag set in createNode, before the data set is loaded; animation reads
 * the same flag, so the animation name always belongs to the loaded set.
 */
#include "battle/Effect6or14DamageNode.h"

#include "frame/Sound.h"

namespace {
constexpr float kScale = 0.25f;
}  // namespace

std::unique_ptr<Effect6or14DamageNode> Effect6or14DamageNode::createNode(bool critical) {
  auto node = std::make_unique<Effect6or14DamageNode>();
  node->critical_ = critical;
  node->initEffect(critical ? "effect14" : "effect6", kScale);
  return node;
}

void Effect6or14DamageNode::animation() {
  playAndRemove(critical_ ? "effect14/effect" : "effect6/effect",
                critical_ ? ZT_SOUND_EFFECT14 : ZT_SOUND_EFFECT6, attackSpeed());
}
