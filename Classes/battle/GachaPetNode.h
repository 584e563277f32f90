// The chosen gacha pet, following the hero into battle.
//
// Contract (beside FighterNode's):
// - create() gives null when no pet is chosen.
// - moveChange(): moveOut, then petNextIn() S × 0.5 later; the scene
//   removes this node there.
// - Footsteps while running; moveOut ends with the player stopped, so a
//   pet that has left the strip makes no more footsteps.
#pragma once

#include <memory>

#include "battle/BattleDelegates.h"
#include "battle/FighterNode.h"
#include "engine/core/Value.h"

class GachaPetNode : public FighterNode {
 public:
  static std::unique_ptr<GachaPetNode> create(ztBattleMode mode, GachaPetDelegate* delegate);

  GachaPetNode(ztBattleMode mode, const engine::ValueMap& pet, GachaPetDelegate* delegate);

  void moveIn() override;
  void moveNext() override;
  void moveOut() override;
  void attack();
  void moveChange();

 private:
  GachaPetDelegate* delegate_;
};
