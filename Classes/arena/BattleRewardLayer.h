// The arena's reward table popup: the jewels and crystals of every rank tier
// ("arena_ranking") and every participation tier ("arena_join"), and the
// rounds of this week's best three players.
//
// Contract:
// - Covers the whole screen (nothing below takes touches) until the close
//   button is touched; then sound 102 and the popup goes 0.1 s later.
// - The best three read "---" until a ranking answer is stored; then each
//   shows "%d回戦" when its round is above 0. An answer arriving after the
//   popup is gone changes nothing.
// - A table cell that is missing shows empty; the other rows still show.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "arena/BattleCoverLayer.h"
#include "engine/scene/Label.h"

class BattleRewardLayer : public BattleCoverLayer {
 public:
  static constexpr int kTag = 10860;
  static constexpr int kCloseTag = 10861;
  static constexpr int kTopTag = 10862;  // + 0, 1, 2
  static constexpr double kCloseDelay = 0.1;

  static std::unique_ptr<BattleRewardLayer> create();
  ~BattleRewardLayer() override;

  // Shows the best three from the stored ranking answer.
  void showTopRounds();

 private:
  void build();
  void tapped(engine::Point point);

  engine::Node* close_ = nullptr;  // child
  engine::Label* top_[3] = {};
  bool closing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
