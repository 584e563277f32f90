// The hero of the battle strip.
//
// In the normal battle he shows the current hero of the roster, in the arena
// the best hero ever reached. He walks in from the right to the middle of
// the strip, walks on out to the left when a stage is cleared and runs off
// to the right when the battle is stopped. His attack resolves the hit at
// once through the battle rules and hands the record to the scene in the
// next frame step; the scene owns it from then on.
//
// Contract (beside FighterNode's):
// - startCharaMoveIn(30) when moveIn or run starts, startCharaMoveIn(40)
//   when moveNext starts, endCharaMoveIn() when the walk ends.
// - In the normal battle updateChara() reloads the figure when the current
//   hero's animation id has changed since the figure was loaded, so a new
//   hero shows at the next movement or attack. A figure that cannot be
//   loaded keeps the old one (one log line, not retried for that id).
// - A record whose hand-over has not run when the hero goes is freed.
// - Footsteps while running; moveOut silences them for good.
#pragma once

#include <memory>
#include <string>

#include "battle/BattleDelegates.h"
#include "battle/FighterNode.h"

class CharaNode : public FighterNode {
 public:
  static std::unique_ptr<CharaNode> create(ztBattleMode mode, CharaDelegate* delegate);

  CharaNode(ztBattleMode mode, CharaDelegate* delegate);

  void moveIn() override;
  void moveNext() override;
  void moveOut() override;
  // Runs on the spot for S while the background scrolls, then stands.
  void run() override;
  // Plays "attack" once and resolves the hit; `skill` marks a skill attack.
  void attack(bool skill);
  // The counter-attack blink.
  void damage() { blink(); }
  void updateChara() override;

 private:
  // The animation id of the hero this fighter shows for its mode.
  std::string heroAnimationId() const;

  CharaDelegate* delegate_;
  std::string animationId_;
};
