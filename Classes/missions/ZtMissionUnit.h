// The kinds of event a mission counts. A count-up for a unit goes to the
// mission whose `mission_id` equals the unit's number, so the numbers are part
// of the stored data and of the mission table.
#pragma once

enum ZtMissionUnit : int {
  // A normal stage cleared (its last enemy defeated).
  ZtMissionUnitStageClear = 1,
  // A companion obtained; counted once per "%d_%s" of companion type and id.
  ZtMissionUnitCompanion = 2,
  // A business put on 24-hour operation; counted once per `quest_id`.
  ZtMissionUnitAutoQuest = 3,
  // A level bought for an item of the item store.
  ZtMissionUnitItemLevelup = 4,
  // A reincarnation.
  ZtMissionUnitReincarnation = 5,
};
