// The arena fight overlay: covers the screen for one ten-second arena fight
// and counts it down.
//
// Contract:
// - A transparent cover of the whole window (BattleCoverLayer; its owner
//   places it on the window's lower left corner), drawn above everything
//   (global order 10000); no touch reaches the screens while it is shown.
// - 3 s after it opens it shows "残り時間", the counter from 10 and the round
//   "武闘会%d回戦"; the counter drops by 1 every second. At 0 it stops, the
//   arena screen rebuilds its preview, the main scene's battle is paused, and
//   2 s later the normal battle starts again and the overlay removes itself.
// - "ZT_EVENT_ARENA_BATTLE_IN" (an opponent fell) shows the new round. When
//   the last round of the ladder has fallen there is nothing left to fight:
//   the countdown ends at once.
// - When it leaves the stage it stops listening, writes the ladder, reports
//   the round reached to the ranking server and flushes every save.
// - `scene` and `owner` may be null (nothing to pause, nothing to rebuild).
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "arena/BattleCoverLayer.h"
#include "engine/scene/Label.h"

class MainScene;

class BattleArenaLayer : public BattleCoverLayer {
 public:
  static constexpr int kTag = 10850;
  static constexpr int kTimeTitleTag = 10851;
  static constexpr int kTimeTag = 10852;
  static constexpr int kRoundTag = 10853;
  static constexpr float kGlobalOrder = 10000.0f;
  static constexpr double kLabelDelay = 3.0;
  static constexpr int kFightSeconds = 10;
  static constexpr double kRestartDelay = 2.0;
  static constexpr const char* kBattleInEvent = "ZT_EVENT_ARENA_BATTLE_IN";

  // showBattleInfo: the arena screen's preview rebuild, run when the count
  // reaches 0.
  static std::unique_ptr<BattleArenaLayer> create(MainScene* scene,
                                                  std::function<void()> showBattleInfo);

  void onEnter() override;
  void onExit() override;

  void showLabels();
  void updateTimeLabel();
  int remaining() const { return remaining_; }
  bool finished() const { return finished_; }

 private:
  void showRound();
  void finish();

  MainScene* scene_ = nullptr;
  std::function<void()> showBattleInfo_;
  engine::Label* timeLabel_ = nullptr;  // children
  engine::Label* roundLabel_ = nullptr;
  int remaining_ = kFightSeconds;
  bool finished_ = false;
  bool reported_ = false;
};
