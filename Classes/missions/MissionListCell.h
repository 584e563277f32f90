// One row of the mission list: a mission's name, description, progress
// "count / target unit" and its collect button with the reward.
//
// Contract:
// - fill(id, collect) shows the live mission with that id and refreshes it at
//   once and then every 1.0 s (an action on the cell, stopped when the table
//   recycles it). It answers false, showing only the background, for a
//   mission that cannot be shown: unknown id, or a count or target that is
//   not a number while the mission is not all done.
// - All done: progress and reward "--", the grey icon of the reward's
//   currency, the button disabled without action. Otherwise the progress
//   reads "%d / %d %s"; once the count reaches the target the button is
//   enabled with the reward's icon and "N Get!" (gold in the short number
//   form) or "N個 Get!" (crystals and jewels, in digit groups), and a tap runs
//   `collect`; before that it is disabled with "--" and the grey icon. A
//   reward currency other than 1, 2, 3 shows no icon and "--"; collecting it
//   still moves the mission on (it pays nothing).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "shop/CurrencyButton.h"

class MissionListCell : public engine::TableCell {
 public:
  static constexpr double kRefreshSeconds = 1.0;
  static constexpr int kRefreshAction = 7101;

  static std::unique_ptr<MissionListCell> create();

  bool fill(const std::string& missionId, std::function<void()> collect);
  void refresh();

  // The reward's text for a mission that is due.
  static std::string rewardText(const engine::ValueMap& mission);
  // Whether the mission's count and target are usable numbers (always true
  // once it is all done: its figures are no longer shown).
  static bool isShowable(const engine::ValueMap& mission);
  static bool isAllDone(const engine::ValueMap& mission);
  static bool isDue(const engine::ValueMap& mission);

  const std::string& missionId() const { return missionId_; }
  engine::Sprite* background() const { return background_; }
  engine::Label* nameLabel() const { return name_; }
  engine::Label* textLabel() const { return text_; }
  engine::Label* progressLabel() const { return progress_; }
  CurrencyButton* button() const { return button_; }

 private:
  void build();
  void showContent(bool shown);
  const engine::ValueMap* mission() const;
  void showClosed(int present, const std::string& progress);

  std::string missionId_;
  std::function<void()> collect_;
  engine::Sprite* background_ = nullptr;  // children
  engine::Label* name_ = nullptr;
  engine::Label* text_ = nullptr;
  engine::Label* progress_ = nullptr;
  CurrencyButton* button_ = nullptr;
};
