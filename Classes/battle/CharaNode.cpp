#include "battle/CharaNode.h"

#include "engine/action/Instant.h"
#include "engine/action/Sequence.h"
#include "engine/anim/AnimationPlayer.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

namespace {

constexpr float kScale = 0.25f;
// Points per 0.1 s that the background scrolls while the hero walks in or
// runs on the spot, and while he walks on to the next stage.
constexpr int kWalkScroll = 30;
constexpr int kNextScroll = 40;
// Where the player walks, in the hero's space, with w the visible width.
constexpr float kInOffset = -10.0f;    // moveIn: -w/2 + this
constexpr float kNextOffset = -60.0f;  // moveNext: -w + this

}  // namespace

std::unique_ptr<CharaNode> CharaNode::create(ztBattleMode mode, CharaDelegate* delegate) {
  return std::make_unique<CharaNode>(mode, delegate);
}

CharaNode::CharaNode(ztBattleMode mode, CharaDelegate* delegate)
    : FighterNode(mode), delegate_(delegate) {
  animationId_ = heroAnimationId();
  initFighter(animationId_, true, kScale, false);
  startFootsteps();
}

std::string CharaNode::heroAnimationId() const {
  engine::ValueMap hero = mode() == ztBattleModeArena
                              ? AppData::getInstance().getArenaCharaData()
                              : CharaData::getInstance().getCurrentData(false);
  return engine::valueAt(hero, "chara_ss_id").asString();
}

void CharaNode::updateChara() {
  FighterNode::updateChara();
  if (mode() != ztBattleModeNormal) return;
  std::string id = heroAnimationId();
  if (id.empty() || id == animationId_) return;
  // Remembered even when the figure cannot be loaded, so a missing file is
  // reported once and not tried again at every movement.
  animationId_ = id;
  if (!showAnimation(id, true)) return;
  const std::string motion = getStatus();  // the new figure goes on with it
  playMotion(motion.c_str());
}

void CharaNode::moveIn() {
  updateChara();
  if (delegate_) delegate_->startCharaMoveIn(kWalkScroll);
  walk({-visibleSize().width / 2 + kInOffset, 0.0f}, 1.0, [this] {
    stay();
    if (delegate_) delegate_->endCharaMoveIn();
  });
}

void CharaNode::moveNext() {
  updateChara();
  if (delegate_) delegate_->startCharaMoveIn(kNextScroll);
  walk({-visibleSize().width + kNextOffset, 0.0f}, 0.5, [this] {
    if (delegate_) delegate_->endCharaMoveIn();
    stay();
  });
}

void CharaNode::moveOut() {
  updateChara();
  stopFootsteps();
  getPlayer()->setFlippedX(true);
  walk({visibleSize().width, 0.0f}, 0.5, [this] { stopPlayer(); });
}

void CharaNode::run() {
  updateChara();
  if (delegate_) delegate_->startCharaMoveIn(kWalkScroll);
  // A walk to where he stands: running on the spot for S.
  walk(getPlayer()->getPosition(), 1.0, [this] {
    if (delegate_) delegate_->endCharaMoveIn();
    stay();
  });
}

void CharaNode::attack(bool skill) {
  updateChara();
  playMotion(kAttack, 1);
  // Shared so the copyable callback can carry it; freed with the action if
  // the hand-over never runs.
  auto record =
      std::make_shared<std::unique_ptr<ZtAttackData>>(AppData::getInstance().battle(skill, mode()));
  runBattleAction(engine::Sequence::create(engine::Call::create([this, record] {
    if (*record && delegate_) delegate_->attackEnd(record->release());
  })));
}
