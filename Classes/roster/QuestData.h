// The businesses: the store "quest_master.plist", one entry per row of the
// "quest_master" table; each business's levels are the table
// "quest/quest_<id>" (`quest_lv`, `get_currency_id1`, `quest_second`,
// `currency_id1`).
//
// A business is bought and raised with gold. It either makes a single run
// (started by the player, pays once) or, once 24-hour operation (`auto`) is
// bought, runs for good: it restarts after every payout and also earns while
// the game is closed. The main scene calls countDown() once per business tick
// (getQuestSpeed() seconds) and credits what it returns; a run of N ticks pays
// on the (N+1)-th tick after it started.
//
// Amounts: every gold amount is a decimal text turned into a double,
// multiplied by the current effect factors, made whole with "%.0f" and held as
// a Bigint; results are handed out as doubles. Purchases do not check the
// balance (callers compare first). An unknown id, a missing level row or an
// empty table changes nothing and never fails. Every change is written at
// once, except backgroundQuestReword(), which changes nothing. Nothing of the
// businesses survives a reincarnation.
#pragma once

#include <string>

#include "frame/ListStore.h"
#include "roster/ZtUseAutoType.h"

class QuestData : public ListStore {
 public:
  static QuestData& getInstance();

  engine::ValueVector& getQuestList() { return list(); }
  // The level row whose `quest_lv` reads as `level`, the four columns as
  // text; empty when the table lacks it.
  engine::ValueMap getQuestInfo(const std::string& quest_id, int level) const;
  // The last level of the business's table; 0 when the table is empty.
  int getMaxLevel(const std::string& quest_id) const;

  // Starts a single run of the current level's run time.
  void startQuest(const std::string& quest_id);
  // Buys the next level; nothing at the maximum level.
  void leveUp(const std::string& quest_id);
  // Buys 24-hour operation, paid in gold or jewels; a fresh run starts.
  void setAutoQuest(const std::string& quest_id, ZtUseAutoType type);
  // A copy of the first entry without 24-hour operation; empty when none.
  engine::ValueMap getNextAutoQuestInfo() const;

  // One tick of every business; the gold paid in this tick.
  double countDown();
  // Gold earned by 24-hour operation during `seconds` away; changes nothing.
  double backgroundQuestReword(double seconds) const;
  // Finishes the run of one random business in 24-hour operation at once:
  // {"quest_id", "coin" (decimal text)}, or an empty map when none runs.
  engine::ValueMap randomFinishQuest();
  // The length of one business tick in seconds.
  double getQuestSpeed() const;

 private:
  friend class engine::Singleton<QuestData>;
  QuestData();

  engine::ValueVector buildList(const CsvTable& master) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
  engine::ValueMap* findQuest(const std::string& quest_id);
  // The gold one run at the entry's current level pays before any factor.
  std::string baseIncome(const engine::ValueMap& entry) const;
  // Lets the material drops tied to a business start once it runs for good.
  void unlockMaterialsFor(const std::string& quest_id);
};
