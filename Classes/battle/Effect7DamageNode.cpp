/*
 * Supplies the "effect7" data set, sound, colour and header text; the base class's
 * showRisingNumber does the timing, the label and the removal.
 */
#include "battle/Effect7DamageNode.h"

#include "frame/Sound.h"

namespace {
constexpr float kScale = 0.25f;
constexpr engine::Rgb kColor{88, 250, 244};
constexpr const char* kHeaderFormat = "稲妻が発動し、相手に%sのダメージ";
}  // namespace

std::unique_ptr<Effect7DamageNode> Effect7DamageNode::createNode() {
  auto node = std::make_unique<Effect7DamageNode>();
  node->initEffect("effect7", kScale);
  return node;
}

void Effect7DamageNode::animation(const std::string& damage) {
  showRisingNumber("effect7/effect", ZT_SOUND_EFFECT7, damage, kColor, kHeaderFormat);
}
