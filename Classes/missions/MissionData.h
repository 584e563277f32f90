// The missions: counted goals with levels, the store "mission_master.plist".
//
// One entry per row of the "mission_master" table; the targets and rewards of
// each level come from the table "mission/mission_<id>". An entry keeps the
// master texts, its current level with that level's `mission_clear`,
// `present` and `no`, the running `mission_count`, the claim flag
// `mission_receive_flag` (integer 0/1), the all-done flag
// `mission_lv_max_flag` (the text "0" or "1") and `mission_info`, the names
// already counted by the de-duplicated units.
//
// Contract: the count keeps running across levels and after the last one;
// collecting a reward (levelupMission) credits it through AppData and moves
// to the next level, which is claimable at once when the count already
// reaches its target. A content update (update) keeps each entry's count,
// counted names and climbed level; a mission that had collected its last
// level moves on to the first level the update added, and a collected level
// is never offered again. Every change is written at once. Missions survive
// reincarnation: reInitialize() changes nothing. A unit without a mission, an
// already counted name, a missing level table and an unknown reward currency
// change nothing (or credit nothing) and never fail.
#pragma once

#include <optional>
#include <string>

#include "frame/ListStore.h"
#include "missions/ZtMissionUnit.h"

class MissionData : public ListStore {
 public:
  static MissionData& getInstance();

  // Missions are kept across reincarnations.
  void reInitialize() override {}

  engine::ValueVector& getMissionList() { return list(); }
  // A copy of the entry whose `mission_id` text equals id; empty when none.
  engine::ValueMap getMission(const std::string& id) const;
  // `mission_level`, `mission_clear`, `present`, `no` (texts) of that level's
  // row of the mission's level table; empty when the table lacks the level.
  engine::ValueMap getMissionInfo(const std::string& id, int level) const;

  // Counts one event of `unit`. With a name, each name counts once.
  void countUpMissionType(ZtMissionUnit unit,
                          const std::optional<std::string>& name = std::nullopt);
  // Collects the current reward and moves the mission to its next level. An
  // entry that is not claimable, or an unknown id, changes nothing.
  void levelupMission(const std::string& id);
  // How many entries have a reward waiting.
  double getMissionRewordCount() const;

 private:
  friend class engine::Singleton<MissionData>;
  MissionData();

  engine::ValueVector buildList(const CsvTable& master) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
  engine::ValueMap* findMission(const std::string& id);
};
