/*
 * Shows one hit's damage as a label below a node that moves and fades as a whole. The damage text
 * is shortened once and that form serves both the label and, for a critical hit, the header line.
 * The caller places the node before animation(), since the rise starts from wherever it stands.
 */
#include "battle/DamageNode.h"

#include "engine/action/Actions.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"

namespace {
constexpr float kNormalSize = 13.5f;
constexpr float kCriticalSize = 18.0f;
// Where the number ends its rise, from the visible size's centre top.
constexpr float kEndOffsetX = -85.0f;
constexpr float kEndBelowTop = 60.0f;
constexpr double kRiseEaseRate = 5.0;
constexpr const char* kCriticalFormat = "敵に%sのクリティカルダメージ";
}  // namespace

std::unique_ptr<DamageNode> DamageNode::create() {
  auto node = std::make_unique<DamageNode>();
  // The number fades with the node.
  node->setOpacityCascades(true);
  return node;
}

void DamageNode::animation(const std::string& damage, bool critical) {
  const std::string figure = Common::getInstance().convZtUnit(damage);
  auto label = game_label::make(figure, critical ? kCriticalSize : kNormalSize,
                                critical ? game_label::kRed : game_label::kYellow);
  label->setPosition(0.0f, 0.0f);
  setLabel(addChild(std::move(label)));

  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  // With a visible size of 320 × 568 the rise ends at (160 − 85, 568 − 60) = (75, 508).
  const engine::Point end(visible.width / 2 + kEndOffsetX, visible.height - kEndBelowTop);
  const double half = attackSpeed() * 0.5;
  // Move and fade share one duration, so RemoveSelf, last in the sequence, runs when both are
  // done.
  runAction(engine::Sequence::create(
      engine::Together::create(
          engine::SlowIn::create(engine::MoveTo::create(half, end), kRiseEaseRate),
          engine::FadeOut::create(half)),
      engine::RemoveSelf::create()));

  if (critical) sendHeaderMessage(kCriticalFormat, figure);
}
