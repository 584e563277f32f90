// The hero roster: the store "chara_master.plist", one entry per hero of the
// "chara_master" table (one table row per hero and level).
//
// Heroes are raised one after another: the first is owned from the start at
// level 1; each next hero is bought with gold once the one before it is
// complete (at its maximum level), and every further level costs gold too.
// An entry keeps `chara_id`, the integer `chara_lv` (0 = not bought), the
// level fields `chara_name`, `chara_atk`, `currency_id1`, `chara_img`,
// `chara_ss_id` of its current level (of level 1 while not bought), the
// integer `comp_flag` and the integer `chara_lv_max`.
//
// Contract: only levelup() moves a hero forward, and only the first incomplete
// one; it charges gold through AppData without checking the balance (callers
// compare first) and writes the save. Lookups of an unknown hero or level give
// an empty map or 0, never a failure. Nothing of the roster survives a
// reincarnation.
#pragma once

#include <string>

#include "frame/ListStore.h"

class CharaData : public ListStore {
 public:
  static CharaData& getInstance();

  // Builds or loads the save, then registers the hero animation set.
  void initialize() override;
  // Carries each hero's level over a content update; the first hero stays
  // owned.
  void update() override;

  engine::ValueVector& getCharaList() { return list(); }
  // With purchase true, the entry the next levelup() applies to; with false,
  // the entry whose figure and attack are in use. Empty when the roster is.
  engine::ValueMap getCurrentData(bool purchase) const;
  // The master row of that hero and level, compared as texts; the seven
  // columns as text, or an empty map.
  engine::ValueMap getCharaData(const std::string& chara_id, const std::string& chara_lv) const;
  // The master row one level above the saved entry; empty at the maximum or
  // for an id the save lacks.
  engine::ValueMap getNextLevelData(const std::string& chara_id) const;
  // The last level the master lists for the hero; 0 when it lists none.
  int getMaxLevel(const std::string& chara_id) const;
  // Buys the next level of getCurrentData(true); 1 when it changed and saved
  // the roster, 0 otherwise.
  int levelup();

 private:
  friend class engine::Singleton<CharaData>;
  CharaData();

  engine::ValueVector buildList(const CsvTable& master) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
  engine::ValueMap* purchaseTarget();
};
