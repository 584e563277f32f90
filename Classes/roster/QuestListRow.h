// One row of the business list: a business's picture, name, level, income,
// run time and time bar, its start button and its held level-up button.
//
// build() makes the row's whole content for the business at its index (a
// reused cell is emptied first) and starts its timers: the refresh of the
// purchase figures at once and every second, and, while the business runs
// (24-hour operation, a single run counting, or a finished single run whose
// payout is still due), the time bar every frame. The timers are the cell's
// own, so they stop when the table recycles it and die with it.
//
// A finished single run gets the start button back only once it has been
// paid: starting again while the payout is due would drop that payout.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/TableView.h"

namespace engine {
class Label;
class MenuItem;
class Sprite;
}  // namespace engine

class QuestListLayer;

class QuestListRow : public engine::TableCell {
 public:
  // The key of the row's once-a-second refresh timer.
  static constexpr const char* kRefreshKey = "questRowRefresh";

  static std::unique_ptr<QuestListRow> create(QuestListLayer* screen);
  explicit QuestListRow(QuestListLayer* screen) : screen_(screen) {}

  // Builds the row for the business at `idx` of the list.
  void build(std::ptrdiff_t idx);
  const std::string& questId() const { return questId_; }
  // Whether the row follows a run every frame.
  bool isFollowingRun() const { return followsRun_; }

  // The purchase figures: price, gain, the button's state and action, and
  // the income; also the level after a purchase.
  void refresh();

  void update(float dt) override;

 private:
  // The entry of this row's business in the store, or null.
  const engine::ValueMap* entry() const;
  // Whether the business's figures can be shown; logs the first fault.
  bool checkFigures(const engine::ValueMap& entry);
  void addBackground(bool bought);
  void addPicture(const engine::ValueMap& entry, bool pulses);
  void addStartButton(bool shown);
  void addTexts(const engine::ValueMap& entry);
  void addTimeBar();
  void addLevelUpButton();
  void addGainBubble();
  void showLevel(int level);
  void followRun();

  QuestListLayer* screen_;
  std::string questId_;
  bool followsRun_ = false;
  engine::Label* level_ = nullptr;  // the row's children, rebuilt by build()
  engine::Label* income_ = nullptr;
  engine::Label* time_ = nullptr;
  engine::Sprite* bar_ = nullptr;
  engine::MenuItem* levelUp_ = nullptr;
  engine::Sprite* levelUpIcon_ = nullptr;
  engine::Label* price_ = nullptr;
  engine::Node* gainBubble_ = nullptr;
  engine::Label* gain_ = nullptr;
};
