// The princess who follows the hero. She walks with him and cheers, but
// never strikes: attack() leaves her as she is (the scene has her play
// "stay" each time the others attack).
//
// Her figure, the data set "chara1200", is registered while the stores
// start; she does not load it herself.
//
// Contract (beside FighterNode's): no callbacks into the scene; footsteps
// while running; moveOut ends with the player stopped, so once she has left
// the strip her footsteps fall silent.
#pragma once

#include <memory>

#include "battle/FighterNode.h"

class PrincessNode : public FighterNode {
 public:
  static constexpr const char* kAnimationId = "1200";

  static std::unique_ptr<PrincessNode> create(ztBattleMode mode);

  explicit PrincessNode(ztBattleMode mode);

  void moveIn() override;
  void moveNext() override;
  void moveOut() override;
  void attack() {}
};
