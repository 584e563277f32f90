// Last week's arena result: the period, the rank, the round reached and the
// jewels and crystals they earned, with the button that collects them.
//
// Contract:
// - Covers the whole screen (nothing below takes touches) until the collect
//   button is touched: sound 102, the crystals and then the jewels are
//   credited, and the popup goes at once. Later touches credit nothing.
// - Should the popup leave the stage uncollected (the scene ends under it),
//   the reward is credited then, with a log line, so that nothing earned is
//   lost.
// Main thread only.
#pragma once

#include <memory>

#include "arena/ArenaWeekReward.h"
#include "arena/BattleCoverLayer.h"

class BattleResultLayer : public BattleCoverLayer {
 public:
  static constexpr int kTag = 10870;
  static constexpr int kCollectTag = 10871;
  static constexpr int kPeriodTag = 10872;
  static constexpr int kRankTag = 10873;
  static constexpr int kRoundTag = 10874;
  static constexpr int kGemsTag = 10875;
  static constexpr int kCrystalsTag = 10876;

  static std::unique_ptr<BattleResultLayer> create(const ArenaWeekResult& result);

  void onExit() override;
  bool collected() const { return collected_; }
  void collect();

 private:
  void build();
  void tapped(engine::Point point);

  ArenaWeekResult result_;
  engine::Node* collect_ = nullptr;  // child
  bool collected_ = false;
};
