// The status panel (menu page 6, screen tag 505): one panel that sums the
// run up — the main stage, the hero's attack figure, the gold per second of
// the businesses in 24-hour operation and the gold per kill — above a
// horizontal strip of every effect item with its level, with the chosen
// companions posing.
//
// Contract:
// - The four figures are refreshed once on set-up and then every second by
//   a timer on the panel itself (it dies with the panel).
// - The strip is w × ceil(n / 9) wide for n items (w the visible width) and
//   scrolls sideways by dragging and by the mouse wheel. An item not bought
//   (level 0) or not valid is drawn grey. An item whose id is missing or not
//   a number leaves its place empty and logs one line.
// - A companion poses for every attribute that has a chosen one.
// - The figures read the stores only; the panel changes nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"

class StatusListLayer : public SubScreenLayer {
 public:
  static constexpr int kScreenTag = 505;
  static constexpr int kStageTag = 10100;
  static constexpr int kAttackTag = 10101;
  static constexpr int kQuestTag = 10102;
  static constexpr int kKillGoldTag = 10103;
  static constexpr int kScrollTag = 10104;
  static constexpr int kStripTag = 10105;
  static constexpr int kItemsPerScreen = 9;
  static constexpr float kItemSpacing = 36.0f;
  static constexpr double kRefreshSeconds = 1.0;
  static constexpr const char* kRefreshTimer = "refreshStatus";

  // Null when the screen cannot be set up.
  static std::unique_ptr<StatusListLayer> create();

  // The figures as the labels show them.
  static std::string stageFigure();
  // The hero's attack times effect 1, raised by the attack pace's gain
  // ((1 − effect 2) + 1) while effect 2 is below 1; "%s/s".
  static std::string attackFigure();
  // The gold per second of the businesses in 24-hour operation, each
  // business's gold per run over its run time, added up; "%s/s".
  std::string questFigure();
  // The current enemy's gold times effect 6.
  static std::string killGoldFigure();

  void refresh();
  engine::ScrollView* itemStrip() const { return scroll_; }

 private:
  bool init();
  void addFigureLabels();
  void buildItemStrip();
  void addCompanions();

  engine::ScrollView* scroll_ = nullptr;  // children
  engine::Label* labels_[4] = {};
  // A business whose run time reads as zero is left out of the rate once
  // logged.
  bool reportedRunTime_ = false;
};
