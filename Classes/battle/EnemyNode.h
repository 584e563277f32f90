// The enemy being fought: the first enemy of the current main stage, or the
// current arena round's opponent.
//
// It walks in from the left, facing the hero, stands and tells the scene
// (endEnemyMoveIn), strikes back on counter turns and runs off to the left
// when the battle is stopped. The last enemy of a main stage, its boss, is
// drawn 1.3 times as large as the others.
//
// Contract (beside FighterNode's):
// - stay() calls endEnemyMoveIn(); the return to "stay" after an attack
//   (S × 0.3 later) does not.
// - subjugation(flag) hands the flag to subjugationEnemy; the scene removes
//   the enemy there.
// - moveOut ends with the player stopped.
#pragma once

#include <memory>

#include "battle/BattleDelegates.h"
#include "battle/FighterNode.h"

class EnemyNode : public FighterNode {
 public:
  static constexpr float kScale = 0.25f;
  static constexpr float kBossScale = 0.325f;

  static std::unique_ptr<EnemyNode> create(ztBattleMode mode, EnemyDelegate* delegate);

  EnemyNode(ztBattleMode mode, EnemyDelegate* delegate);

  void moveIn() override;
  // The enemy never walks on to a next stage; it is replaced.
  void moveNext() override {}
  void moveOut() override;
  void stay() override;
  void attack();
  void damage() { blink(); }
  void subjugation(bool leaveEmpty);

  bool isBoss() const { return boss_; }

 private:
  EnemyDelegate* delegate_;
  bool boss_ = false;
};
