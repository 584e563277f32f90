#include "battle/EnemyNode.h"

#include "arena/ArenaData.h"
#include "engine/anim/AnimationPlayer.h"
#include "state/AppData.h"

namespace {

// Where the player walks, in the enemy's space, with w the visible width.
constexpr float kInOffset = -20.0f;  // moveIn: w/2 + this
constexpr float kOutX = -100.0f;
// After an attack the enemy stands again this many S later.
constexpr double kAttackPaces = 0.3;

// The last enemy left in the current main stage is its boss.
bool bossStands() {
  return AppData::getInstance().getValue("stage").asVector().size() == 1;
}

}  // namespace

std::unique_ptr<EnemyNode> EnemyNode::create(ztBattleMode mode, EnemyDelegate* delegate) {
  return std::make_unique<EnemyNode>(mode, delegate);
}

EnemyNode::EnemyNode(ztBattleMode mode, EnemyDelegate* delegate)
    : FighterNode(mode), delegate_(delegate) {
  const engine::ValueMap& enemy = mode == ztBattleModeArena
                                      ? ArenaData::getInstance().getNowEmeny()
                                      : AppData::getInstance().getNowStageData();
  boss_ = mode == ztBattleModeNormal && bossStands();
  initFighter(engine::valueAt(enemy, "enemy_ss_id").asString(), true, boss_ ? kBossScale : kScale,
              true);
}

void EnemyNode::moveIn() {
  updateChara();
  getPlayer()->setPosition(0.0f, 0.0f);
  walk({visibleSize().width / 2 + kInOffset, 0.0f}, 1.0, [this] { stay(); });
}

void EnemyNode::stay() {
  FighterNode::stay();
  if (delegate_) delegate_->endEnemyMoveIn();
}

void EnemyNode::moveOut() {
  updateChara();
  getPlayer()->setFlippedX(false);
  walk({kOutX, 0.0f}, 0.5, [this] { stopPlayer(); });
}

void EnemyNode::attack() {
  updateChara();
  playMotion(kAttack, 1);
  callAfter(kAttackPaces, [this] { playMotion(kStay); });
}

void EnemyNode::subjugation(bool leaveEmpty) {
  if (delegate_) delegate_->subjugationEnemy(leaveEmpty);
}
