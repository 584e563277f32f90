/*
 * The layer feeds a table from the mission store and keeps no copy of the missions. The table asks
 * for the count and the cells, and a tap in a cell comes back to collect(), which changes the
 * store first and then has the row and the badges read it again. Rows are addressed by index and
 * turned into ids at the moment of use.
 */
#include "missions/MissionListLayer.h"

#include <utility>

#include "battle/GlobalMenuLayer.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "missions/MissionData.h"
#include "missions/MissionListCell.h"
#include "shop/MovieRewordPanel.h"

std::unique_ptr<MissionListLayer> MissionListLayer::create(MainScene* scene) {
  auto layer = std::make_unique<MissionListLayer>();
  layer->scene_ = scene;
  if (!layer->init()) return nullptr;
  return layer;
}

MissionListLayer::~MissionListLayer() {
  // The table is a child and outlives this destructor's body, so it must let go of its source
  // before this part of the object is gone.
  if (table_) table_->setSource(nullptr);
}

bool MissionListLayer::init() {
  if (!initSubScreen(kTag)) return false;
  // The panel comes first because it places the list below itself.
  panel_ = MovieRewordPanel::addTo(*this, MovieRewordScreen::MissionList);
  table_ = panel_->addListBelow(*this, this);
  return true;
}

std::ptrdiff_t MissionListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(MissionData::getInstance().getMissionList().size());
}

engine::Size MissionListLayer::cellSize(engine::TableView* table) {
  return {table->getViewSize().width, kRowHeight};
}

std::string MissionListLayer::missionIdAt(std::ptrdiff_t idx) const {
  const engine::ValueVector& missions = MissionData::getInstance().getMissionList();
  // An index outside the list gives an empty id instead of reading past the end.
  if (idx < 0 || static_cast<size_t>(idx) >= missions.size()) return "";
  return engine::valueAt(missions[static_cast<size_t>(idx)].asMap(), "mission_id").asString();
}

std::unique_ptr<engine::TableCell> MissionListLayer::makeCell(engine::TableView* table,
                                                              std::ptrdiff_t idx) {
  std::unique_ptr<MissionListCell> cell = table->reuseCellAs<MissionListCell>();
  if (!cell) cell = MissionListCell::create();
  const std::string id = missionIdAt(idx);
  // The insert runs only when fill() fails, and succeeds only for an id not yet reported, so
  // scrolling back to the row does not log it again.
  if (!cell->fill(id, [this, idx] { collect(idx); }) && reportedRows_.insert(id).second)
    engine::logWarning("mission list: row " + std::to_string(idx) + " (mission \"" + id +
                       "\") has no usable count or target and is shown empty");
  return cell;
}

void MissionListLayer::collect(std::ptrdiff_t idx) {
  const std::string id = missionIdAt(idx);
  const engine::ValueMap mission = MissionData::getInstance().getMission(id);
  // Tests a copy of the current entry, as the mission may have moved on since the button was last
  // drawn.
  if (mission.empty() || !MissionListCell::isDue(mission)) return;
  MissionData::getInstance().levelupMission(id);
  table_->refreshCell(idx);
  refreshBadges();
}

void MissionListLayer::refreshBadges() const {
  if (!scene_) return;
  if (auto* menu = scene_->getChildByTag<GlobalMenuLayer>(MainSceneTag::kGlobalMenu))
    menu->refreshBadges();
}
