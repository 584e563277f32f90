// A companion fighting beside the hero: the chosen companion of one
// attribute (1 … 5).
//
// Each attribute has its own place in the strip, a little ahead of or
// behind the others, and its own size, so the five stand as a group. A
// companion strikes when the scene picks it, walks on with the hero when a
// stage is cleared and, when the player chooses another one, runs off and
// asks the scene for its replacement.
//
// Contract (beside FighterNode's):
// - create() gives null when no companion of that attribute is chosen (or
//   the attribute is not 1 … 5).
// - moveChange(): moveOut, then monsterNextIn(attribute) S × 0.5 later; the
//   scene removes this node there.
// - showStatusScreen() shows the figure at its place on the status screen
//   with one of its motions picked at random.
// - No footsteps; moveOut ends with the player stopped, as for every
//   fighter that has left the strip.
#pragma once

#include <memory>
#include <string>

#include "battle/BattleDelegates.h"
#include "battle/FighterNode.h"
#include "effects/EffectTypes.h"
#include "engine/core/Value.h"

class MonsterNode : public FighterNode {
 public:
  static std::unique_ptr<MonsterNode> create(ZtMonsterAttributeType attribute,
                                             MonsterDelegate* delegate);

  MonsterNode(ZtMonsterAttributeType attribute, const engine::ValueMap& companion,
              MonsterDelegate* delegate);

  void moveIn() override;
  void moveNext() override;
  void moveOut() override;
  void attack();
  void moveChange();
  void showStatusScreen();

  ZtMonsterAttributeType getAttribute() const { return attribute_; }
  const std::string& getDisplayName() const { return displayName_; }

 private:
  ZtMonsterAttributeType attribute_;
  MonsterDelegate* delegate_;
  std::string displayName_;
};
