/*
 * Plays the alert through playAndRemove with a longer life than one attack: at S = 0.5 the node
 * stays for 1.5 s.
 */
#include "battle/EffectBossAlertNode.h"

#include "frame/Sound.h"

namespace {
constexpr float kScale = 0.5f;
constexpr double kLifetimeInAttacks = 3.0;
}  // namespace

std::unique_ptr<EffectBossAlertNode> EffectBossAlertNode::createNode() {
  auto node = std::make_unique<EffectBossAlertNode>();
  node->initEffect("boss_alert", kScale);
  return node;
}

void EffectBossAlertNode::animation() {
  playAndRemove("Animation/anime_1", ZT_SOUND_SE_BOSSALERT, kLifetimeInAttacks * attackSpeed());
}
