/*
 * Binds the "effect31" data set to the shared number popup: createNode loads the player, then
 * animation hands sound, colour and header text to showRisingNumber, which does the rest.
 */
#include "battle/Effect31DamageNode.h"

#include "frame/GameLabel.h"
#include "frame/Sound.h"

namespace {
constexpr float kScale = 0.25f;
constexpr const char* kHeaderFormat = "猛毒が発動し、相手に%sのダメージ";
}  // namespace

std::unique_ptr<Effect31DamageNode> Effect31DamageNode::createNode() {
  auto node = std::make_unique<Effect31DamageNode>();
  node->initEffect("effect31", kScale);
  return node;
}

void Effect31DamageNode::animation(const std::string& damage) {
  showRisingNumber("effect31/effect", ZT_SOUND_EFFECT31, damage, game_label::kMagenta,
                   kHeaderFormat);
}
