// The effect item family: upgradeable entries that each change one quantity of
// the game by a percentage, kept in a list store.
//
// One implementation serves the five members; an EffectStoreConfig says what a
// member does differently. An entry has a level (0 = not owned), a level table
// ("item_value", price, turn threshold, stage range, chance per level), an
// effect type from the shared "item_config" table (re-drawn at random when its
// master cell lists several numbers joined by "+"), and flags saying whether
// it acts.
//
// Contract:
// - getEffect(type) is the product of the acting entries' percentages for the
//   type (an entry of type 13 also counts for 6 and 9, one of type 14 for 2
//   and 10), 1.0 when nothing acts or the product is 0 (type 16 keeps its 0),
//   and the reciprocal for the interval types 2, 10 and 14. Each evaluation
//   draws the entries' chances anew. actingEntries() + evaluate() split it
//   for the recomputation, which evaluates every type over one reading.
// - updateTurnCount(type) advances the counters of the entries counting that
//   event and writes the save; a turn that fires resets the counter, re-draws
//   a random effect and (for tick turns) announces types 16 and 34.
// - Lookups of a missing entry, level or configuration give empty maps, null
//   or 0 and change nothing; no table content can make an operation fail.
// - Main thread only: the stores and their readers run on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "effects/EffectActingEntries.h"
#include "effects/EffectStoreConfig.h"
#include "effects/EffectTypes.h"
#include "frame/ListStore.h"

class EffectItemStore : public ListStore {
 public:
  // Clears every entry's kept reincarnation value and writes the save;
  // levels, flags, counters, boosters and timers survive.
  void reInitialize() override;

  double getEffect(ZtItemConfigType type);
  void updateTurnCount(ZtTurnType type);

  // --- The evaluation in two steps, for a recomputation of many types. ---
  // The entries that act now, read out of the document in one pass; valid
  // until the store next changes.
  ActingEntries actingEntries() const;
  // getEffect(type) over a reading of this store taken since its last
  // change: the same answer and the same chance draws.
  double evaluate(const ActingEntries& acting, ZtItemConfigType type);

  // --- Access shared by the family's members and the cross-store effects. ---
  const EffectStoreConfig& effectConfig() const { return effect_; }
  // The live list of an attribute (attribute 0 = the only list of a store
  // with one); an empty list for an attribute the store lacks.
  engine::ValueVector& entries(int attribute = 0);
  // Calls f(entry) for every entry of every list, in list order.
  template <typename F>
  void forEachEntry(F&& f) {
    for (const EffectListGroup& group : effect_.groups) {
      for (engine::Value& entry : root()[group.listKey].asVector())
        f(entry.asMap());
    }
  }
  template <typename F>
  void forEachEntry(F&& f) const {
    for (const EffectListGroup& group : effect_.groups) {
      for (const engine::Value& entry : engine::valueAt(root(), group.listKey).asVector())
        f(entry.asMap());
    }
  }
  // The first entry of that attribute's list with that id text, or null.
  engine::ValueMap* findEntry(int attribute, std::string_view id);
  // The attribute an entry belongs to (0 in a store with one list).
  int attributeOf(const engine::ValueMap& entry) const;
  // The first level-table row of that level, or null (a view of the cached
  // table, valid until the table cache is reset).
  const CsvRow* levelRow(int attribute, std::string_view id, int level) const;
  // The row of the entry's current level, or null.
  const CsvRow* currentLevelRow(const engine::ValueMap& entry) const;
  // The level row as a map of texts; empty when the level does not exist.
  engine::ValueMap levelInfo(int attribute, std::string_view id, int level) const;
  // The last row's level; 0 when the table is empty.
  int maxLevel(int attribute, std::string_view id) const;

 protected:
  explicit EffectItemStore(EffectStoreConfig config);

  // Buys (or, for free members, grants) the next level of an entry; at the
  // last level a paid member pays the stored price again and re-activates it.
  void levelupEntry(engine::ValueMap& entry);
  // Toggles the choice of an entry as the member's selection rule says.
  void toggleSelection(int attribute, std::string_view id);
  // A copy of the first entry (of any list) whose "selected_flag" reads 1;
  // empty when none.
  engine::ValueMap firstSelected() const;

 private:
  CsvTable loadMaster() const override;
  engine::ValueVector buildList(const CsvTable& master) const override;
  void addScalarKeys(engine::ValueMap& root) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
  void mergeScalars(const engine::ValueMap& oldRoot, engine::ValueMap& newRoot) const override;

  const EffectListGroup* groupOf(int attribute) const;
  // The rows of a list's master table; none when it lacks a required column.
  const CsvTable& groupRows(const EffectListGroup& group) const;
  std::string levelTableName(int attribute, std::string_view id) const;
  engine::ValueVector buildGroup(const EffectListGroup& group, const CsvTable& master,
                                 size_t count) const;
  engine::ValueMap buildEntry(const EffectListGroup& group, const CsvRow& row) const;
  // The row whose price an entry at `level` offers: the next level's, or at
  // the last level its own, bought again to re-activate it; null for neither.
  const CsvRow* offeredRow(int attribute, std::string_view id, int level) const;
  void setNextFields(engine::ValueMap& entry, const CsvRow& row) const;
  bool acts(const engine::ValueMap& entry) const;
  static bool passesConditions(const ActingEntry& entry, int type, int stage);
  // The facts of the level row of an entry's id, attribute and level;
  // `position` is the entry's place in forEachEntry order, under which they
  // are remembered.
  EffectLevelFacts levelFactsOf(size_t position, const std::string& id, int attribute,
                                int level) const;
  void countEntry(engine::ValueMap& entry, ZtTurnType type, std::vector<int>& events);
  void payPrice(const engine::ValueMap& entry) const;
  void reportLevel(engine::ValueMap& entry, int level);
  // Remembers and announces the rosary's drawn effect (entry "7").
  void checkRosary(const engine::ValueMap& entry);

  // Row positions by level of one cached level table, so that the
  // once-a-second evaluation finds a row without scanning the table. Valid
  // only in the table cache's generation it was built in: a table read
  // afresh may sit at the address of the one it replaced.
  struct LevelIndex {
    const CsvTable* table = nullptr;
    uint64_t generation = 0;
    std::unordered_map<int, size_t> firstRow;
    int maxLevel = 0;
  };
  const LevelIndex* indexOf(const std::string& tableName) const;

  EffectStoreConfig effect_;
  mutable std::unordered_map<std::string, LevelIndex> levelIndex_;
  mutable EffectLevelMemo levelFacts_;
  engine::ValueVector none_;
  std::string lastRosaryConfigId_;
};
