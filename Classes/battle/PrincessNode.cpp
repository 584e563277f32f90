#include "battle/PrincessNode.h"

#include "engine/anim/AnimationPlayer.h"

namespace {

constexpr float kScale = 0.25f;
// Where the player walks, in her space, with w the visible width.
constexpr float kInOffset = 140.0f;    // moveIn: -w/2 + this
constexpr float kRowY = 15.0f;         // she walks in and out a little higher
constexpr float kNextOffset = -60.0f;  // moveNext: -w + this

}  // namespace

std::unique_ptr<PrincessNode> PrincessNode::create(ztBattleMode mode) {
  return std::make_unique<PrincessNode>(mode);
}

PrincessNode::PrincessNode(ztBattleMode mode) : FighterNode(mode) {
  initFighter(kAnimationId, false, kScale, false);
  startFootsteps();
}

void PrincessNode::moveIn() {
  updateChara();
  walk({-visibleSize().width / 2 + kInOffset, kRowY}, 1.0, [this] { stay(); });
}

void PrincessNode::moveNext() {
  updateChara();
  walk({-visibleSize().width + kNextOffset, 0.0f}, 0.5, [this] { stay(); });
}

void PrincessNode::moveOut() {
  updateChara();
  getPlayer()->setFlippedX(true);
  walk({visibleSize().width, kRowY}, 0.5, [this] { stopPlayer(); });
}
