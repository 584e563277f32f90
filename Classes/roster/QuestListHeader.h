// The header of the business list: the tab icon and the offer of 24-hour
// operation for the first business that does not have it yet, with one
// button to pay in gold and one to pay in jewels.
//
// refresh() shows the offer: the business's picture and question, and each
// button enabled (with its lit icon) only while the business is bought and
// that balance covers the price; with every business in 24-hour operation the
// question reads "--", both buttons are off and refresh() answers false (the
// screen then stops refreshing it). A press buys at once (the question is the
// confirmation), after checking again that the business is still unbought
// for good, bought, and that the balance still covers the price; otherwise it
// only refreshes. Prices that are not whole numbers leave the offer
// unpayable and log one line. Placed in the screen's space (origin at the
// centre of its frame). Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/scene/Node.h"
#include "roster/ZtUseAutoType.h"

namespace engine {
class Label;
class MenuItem;
class Sprite;
}  // namespace engine

class QuestListLayer;

class QuestListHeader : public engine::Node {
 public:
  static std::unique_ptr<QuestListHeader> create(QuestListLayer* screen);
  explicit QuestListHeader(QuestListLayer* screen) : screen_(screen) {}

  // Shows the current offer; false once there is nothing left to offer.
  bool refresh();
  // The business on offer ("" when none).
  const std::string& offeredId() const { return offeredId_; }
  // A press of the gold (coin) or jewel (gem) button.
  void buy(ZtUseAutoType type);

 private:
  struct PayButton {
    engine::MenuItem* item = nullptr;
    engine::Sprite* icon = nullptr;
    engine::Label* price = nullptr;
  };
  void build();
  PayButton addPayButton(ZtUseAutoType type, float x, float y);
  void showButton(PayButton& button, ZtUseAutoType type, bool enabled, const std::string& price);
  void showNothingOffered();
  // Whether the offered business can be paid that way now.
  bool affordable(ZtUseAutoType type) const;

  QuestListLayer* screen_;
  std::string offeredId_;
  engine::Sprite* picture_ = nullptr;  // children
  engine::Label* question_ = nullptr;
  PayButton gold_;
  PayButton gem_;
  std::set<std::string> reportedPrices_;
};
