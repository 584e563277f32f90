// The business list: the sub-screen of menu page 1 (tag 500) where the
// player buys businesses and their levels, starts single runs, watches the
// run timers and buys 24-hour operation.
//
// The screen is a header (QuestListHeader: the 24-hour offer for the first
// business without it, payable in gold or jewels) over a scrolling table with
// one row per business (QuestListRow), in list order. The header refreshes at
// once and then every business tick (the tick length taken when the screen is
// made) until every business runs for good; every row refreshes itself every
// second while it is shown, and a running row follows its run every frame.
//
// Level-up buttons repeat while held. One press counter, shared by every
// level-up button of the screen and never reset while it exists, decides which
// calls act: the first acts, the next 14 are ignored, every later one acts; so
// a hold buys one level at once, waits 14 frames, then buys one per frame for
// as long as the gold lasts and the finger stays on the button.
//
// Every purchase compares the balance with the price at the moment of the
// press; a button left enabled by an older refresh never buys on credit.
// Entries are always read fresh from QuestData (a reincarnation rebuilds its
// list), by index for rows and by id for purchases. A row whose business
// lacks its level table, or whose figures are not whole numbers, shows its
// empty background and logs one line; the rest of the screen works.
// `scene` may be null (no business-tick progress is then shown between ticks).
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/TableView.h"
#include "frame/Bigint.h"

class MainScene;
class QuestListHeader;
class QuestListRow;

// The tags of the screen's nodes: the contract with tests and tutorials.
namespace QuestListTag {
inline constexpr int kScreen = 500;
// Header.
inline constexpr int kHeaderPicture = 60200;
inline constexpr int kHeaderQuestion = 60201;
inline constexpr int kGoldPrice = 60204;
inline constexpr int kGemPrice = 60205;
inline constexpr int kGoldButton = 60206;
inline constexpr int kGemButton = 60207;
inline constexpr int kGoldIcon = 60208;
inline constexpr int kGemIcon = 60209;
inline constexpr int kHeaderBox = 60211;
inline constexpr int kTable = 60212;
// Row elements.
inline constexpr int kRowBackground = 60095;
inline constexpr int kAutoMark = 60096;
inline constexpr int kStartButton = 60097;
inline constexpr int kLevelUpIcon = 60098;
inline constexpr int kPicture = 60100;
inline constexpr int kName = 60101;
inline constexpr int kLevel = 60102;
inline constexpr int kLevelUpButton = 60103;
inline constexpr int kLevelUpPrice = 60104;
inline constexpr int kGain = 60105;
inline constexpr int kIncome = 60106;
inline constexpr int kTime = 60107;
inline constexpr int kBarBack = 60108;
inline constexpr int kBar = 60109;
inline constexpr int kGainBubble = 60110;
}  // namespace QuestListTag

class QuestListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr float kRowHeight = 70.0f;
  // The first call of the press counter acts, then this many are ignored.
  static constexpr long kIgnoredHoldCalls = 14;
  // The key of the header refresh timer.
  static constexpr const char* kHeaderRefreshKey = "questListHeader";

  // Null when the screen cannot be set up.
  static std::unique_ptr<QuestListLayer> create(MainScene* scene);

  QuestListLayer() = default;
  ~QuestListLayer() override;

  // A level price (decimal text) times the level-price effect, made whole.
  static Bigint convQuestPrice(const std::string& text);
  // A business income (decimal text) times the business-income effect.
  static Bigint convQuestGetCoin(const std::string& text);

  // One call of a held level-up button of `row` (see above).
  void levelUpHeld(QuestListRow& row);
  // The button was released on it: a tap too short for any frame counts as
  // one call, then the row is built again.
  void levelUpReleased(QuestListRow& row);
  void startRun(QuestListRow& row);
  // Builds again the visible row of that business; nothing when not shown.
  void rebuildRowOf(const std::string& quest_id);
  // The part of the current business tick already elapsed, in ticks (0 … 1).
  double tickProgress() const;
  // Logs the first fault of a row's business; later ones of it stay quiet.
  void reportBadRow(const std::string& quest_id, const std::string& why);

  long pressCount() const { return pressCount_; }
  engine::TableView* table() const { return table_; }
  QuestListHeader* header() const { return header_; }
  // The header refresh interval, in seconds.
  double headerInterval() const { return headerInterval_; }

  // TableSource
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 protected:
  void reincarnationStarted() override;

 private:
  bool init(MainScene* scene);
  void buildTable();
  void scheduleHeaderRefresh();
  // Whether the counter lets this call act; counts the call.
  bool countPress();

  MainScene* scene_ = nullptr;  // the parent while shown; may be null
  QuestListHeader* header_ = nullptr;
  engine::TableView* table_ = nullptr;
  double headerInterval_ = 1.0;
  long pressCount_ = 0;
  // The row whose button the tracking menu has called since its last release.
  engine::Node::Handle trackedRow_;
  std::set<std::string> reportedRows_;
};
