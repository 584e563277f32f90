// The mission list: the sub-screen of menu page 12 (tag 509). It lists every
// mission of the mission store in list order, one MissionListCell per
// mission, and lets the player collect the rewards that are due. Above the
// list sits the rewarded-video panel with the mission icon and line.
//
// Contract:
// - create() initialises the sub-screen (frame "bord_mission.png"), the video
//   panel, and a vertical table laid out as the item list's (ItemListLayer.h):
//   rows 70 high, the first at the top, from the screen's bottom edge up to
//   the panel's buttons. Null when the sub-screen cannot initialise.
// - A tap on a due reward collects it once (MissionData::levelupMission
//   credits it in the mission's own currency and saves), rebuilds the row at
//   once and refreshes the tab bar's badges, so the count of waiting rewards
//   drops as soon as one is taken. A tap on a reward that is no longer due
//   (collected meanwhile) changes nothing.
// - A row that cannot be shown (see MissionListCell) is empty and logged once
//   per screen; the other rows work.
// - Everything the screen runs lives on its own nodes and dies with it.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/TableView.h"

class MainScene;
class MovieRewordPanel;

class MissionListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 509;
  static constexpr float kRowHeight = 70.0f;

  // `scene` holds the tab bar whose badges follow a collection; it may be
  // null (no badge to refresh).
  static std::unique_ptr<MissionListLayer> create(MainScene* scene);
  ~MissionListLayer() override;

  engine::TableView* table() const { return table_; }
  MovieRewordPanel* panel() const { return panel_; }

  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init();
  void collect(std::ptrdiff_t idx);
  std::string missionIdAt(std::ptrdiff_t idx) const;
  void refreshBadges() const;

  MainScene* scene_ = nullptr;
  engine::TableView* table_ = nullptr;  // children
  MovieRewordPanel* panel_ = nullptr;
  std::set<std::string> reportedRows_;
};
