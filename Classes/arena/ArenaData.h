// The arena ladder: the store "arena_master.plist", the rounds of the "arena"
// table not yet cleared, in order; the first is the current round.
//
// An entry keeps `stage_ID`, `enemy_hp`, "enemy_hp_max" and `enemy_ss_id` as
// text, the damage dealt so far ("attack_point", Bigint text) and the unused
// "attack_count"; beside the list, "last_battle_date" is the Unix time of the
// last visit or fight.
//
// Contract:
// - Damage accumulates on the current round across fights; the hit that
//   clears a round removes it, its surplus is lost.
// - A ladder whose last round has been cleared stays usable: it has no
//   current round, refuses damage (one log line) and reports the round after
//   the table's last as the round reached.
// - attack() does not write; updateLastBattleDate() and setupAutoMode() do.
// - A content update rebuilds the ladder from the current round (its damage
//   is lost); reInitialize(), the weekly reset, starts it again from the
//   first round. Both keep the visit date, so neither makes the next visit
//   look like the first of a new week.
// - Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "frame/Bigint.h"
#include "frame/ListStore.h"

class ArenaData : public ListStore {
 public:
  // The most rounds one automatic fight clears.
  static constexpr int kMaxAutoRounds = 100;

  static ArenaData& getInstance();

  // Builds the ladder from the first round (a first run), then loads it.
  void initialize() override { initialize(0); }
  // Builds the ladder from the rounds numbered fromRound and up when there is
  // no save, then loads it; registers the enemies' animation files.
  void initialize(int fromRound);
  void update() override;
  void reInitialize() override;

  engine::ValueVector& getArenaList() { return list(); }
  bool hasCurrentRound() const { return !list().empty(); }
  // The current round's entry, live in the document. Once every round is
  // cleared: a blank scratch entry (logged).
  engine::ValueMap& getNowEmeny();
  // The current round's number; once every round is cleared, the one after
  // the table's last round.
  int getCurrentArenaRound() const;

  void updateLastBattleDate();
  double getLastBattleDate() const;
  // Whether the last visit lies before the current tournament week.
  bool isNewWeek() const;

  // Adds damage to the current round; true when that cleared it.
  bool attack(const Bigint& damage);
  // Before an automatic fight: clears, from the front, up to kMaxAutoRounds
  // rounds that the best hero's attack beats outright; writes the file.
  void setupAutoMode();

 private:
  friend class engine::Singleton<ArenaData>;
  ArenaData();

  engine::ValueVector buildList(const CsvTable& master) const override;
  void addScalarKeys(engine::ValueMap& root) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
  void mergeScalars(const engine::ValueMap& oldRoot, engine::ValueMap& newRoot) const override;
  void registerAnimations() const;

  int fromRound_ = 0;
  engine::ValueMap scratchRound_;
  bool warnedNoRound_ = false;
};
