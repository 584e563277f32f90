#include "roster/QuestListLayer.h"

#include <cstdio>
#include <string>

#include "battle/MainScene.h"
#include "effects/EffectData.h"
#include "effects/EffectTypes.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Sound.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"
#include "roster/QuestListHeader.h"
#include "roster/QuestListRow.h"
#include "state/AppData.h"

using namespace QuestKeys;

namespace {

// The table fills the frame from just above its lower rim to just below the
// header's buttons; rows are as wide as their background.
constexpr float kRowWidth = 312.0f;
constexpr float kTableBottomAboveRim = 6.0f;
constexpr float kTableTopBelowFrameTop = 77.0f;

const engine::ValueMap* findEntry(const std::string& quest_id) {
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    const engine::ValueMap& entry = value.asMap();
    if (engine::valueAt(entry, kId).asString() == quest_id) return &entry;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<QuestListLayer> QuestListLayer::create(MainScene* scene) {
  auto screen = std::make_unique<QuestListLayer>();
  if (!screen->init(scene)) return nullptr;
  return screen;
}

QuestListLayer::~QuestListLayer() {
  // The children die after this body, in the node's own destructor: the
  // table must not ask this half-destroyed source for cells meanwhile.
  if (table_) table_->setSource(nullptr);
}

bool QuestListLayer::init(MainScene* scene) {
  if (!initSubScreen(QuestListTag::kScreen)) return false;
  scene_ = scene;
  header_ = addChild(QuestListHeader::create(this));
  buildTable();
  const bool offering = header_->refresh();
  headerInterval_ = QuestData::getInstance().getQuestSpeed();
  if (!(headerInterval_ > 0)) {
    engine::logWarning("business list: tick length " + std::to_string(headerInterval_) +
                       " unusable, header refreshed every second");
    headerInterval_ = 1.0;
  }
  if (offering) scheduleHeaderRefresh();
  return true;
}

void QuestListLayer::buildTable() {
  const engine::Size size = getContentSize();
  const float bottom = -size.height / 2 + kTableBottomAboveRim;
  const float top = size.height / 2 - kTableTopBelowFrameTop;
  // A vertical table, business 0 at the top; made with its source, it loads
  // its rows at once.
  auto table = engine::TableView::create(this, engine::Size(kRowWidth, top - bottom));
  table->setPosition(-kRowWidth / 2, bottom);
  table_ = addChild(std::move(table), 0, QuestListTag::kTable);
}

void QuestListLayer::scheduleHeaderRefresh() {
  schedule(
      [this](double) {
        if (!header_->refresh()) unschedule(kHeaderRefreshKey);
      },
      headerInterval_, kHeaderRefreshKey);
}

Bigint QuestListLayer::convQuestPrice(const std::string& text) {
  return Bigint(text).scaled(EffectData::getInstance().getEffect(ZtIcQuestGet));
}

Bigint QuestListLayer::convQuestGetCoin(const std::string& text) {
  return Bigint(text).scaled(EffectData::getInstance().getEffect(ZtIcQuestGetCurrencyId1));
}

bool QuestListLayer::countPress() {
  ++pressCount_;
  return pressCount_ == 1 || pressCount_ > 1 + kIgnoredHoldCalls;
}

void QuestListLayer::levelUpHeld(QuestListRow& row) {
  trackedRow_ = row.handle();
  if (!countPress()) return;
  const std::string id = row.questId();
  const engine::ValueMap* entry = findEntry(id);
  if (!entry) return;
  const int level = engine::valueAt(*entry, kLevel).asInt();
  if (level >= engine::valueAt(*entry, kLevelMax).asInt()) return;
  char line[128];
  std::snprintf(line, sizeof line, "item%dがおされつづけてるよー![%ld]",
                engine::parseLeadingInt(id), pressCount_);
  engine::logInfo(line);
  const engine::ValueMap next = QuestData::getInstance().getQuestInfo(id, level + 1);
  if (next.empty()) return;
  if (AppData::getInstance().getCoin() <
      convQuestPrice(engine::valueAt(next, kLevelPrice).asString()))
    return;
  Sound::play(ZT_SOUND_SE_BUY);
  QuestData::getInstance().leveUp(id);
  row.refresh();
}

void QuestListLayer::levelUpReleased(QuestListRow& row) {
  if (trackedRow_.get() != &row) levelUpHeld(row);
  trackedRow_ = engine::Node::Handle();
  rebuildRowOf(row.questId());
}

void QuestListLayer::startRun(QuestListRow& row) {
  const std::string id = row.questId();
  const engine::ValueMap* entry = findEntry(id);
  // Only an idle single-run business starts: a run counting would start over
  // and one waiting for its payout would lose it.
  const bool idle = entry && engine::valueAt(*entry, kLevel).asInt() > 0 &&
                    engine::valueAt(*entry, kAuto).asInt() == 0 &&
                    engine::valueAt(*entry, kNowSecond).asInt() == 0 &&
                    engine::valueAt(*entry, kOnceEnd).asInt() == 0;
  if (idle) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    QuestData::getInstance().startQuest(id);
  }
  rebuildRowOf(id);
}

void QuestListLayer::rebuildRowOf(const std::string& quest_id) {
  // Rows are found by their business, not by reading the id as a row number:
  // ids need not count rows from 1.
  const engine::ValueVector& list = QuestData::getInstance().getQuestList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (engine::valueAt(list[i].asMap(), kId).asString() != quest_id) continue;
    const auto idx = static_cast<std::ptrdiff_t>(i);
    if (auto* row = dynamic_cast<QuestListRow*>(table_->cellAt(idx))) row->build(idx);
    return;
  }
}

double QuestListLayer::tickProgress() const {
  if (!scene_) return 0;
  // The scene sums seconds; a tick is getQuestSpeed() seconds long, and run
  // times count ticks.
  const double tick = QuestData::getInstance().getQuestSpeed();
  return tick > 0 ? scene_->questAccumulator() / tick : 0;
}

void QuestListLayer::reportBadRow(const std::string& quest_id, const std::string& why) {
  if (!reportedRows_.insert(quest_id).second) return;
  engine::logWarning("business list: row of business \"" + quest_id + "\" left empty: " + why);
}

std::ptrdiff_t QuestListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(QuestData::getInstance().getQuestList().size());
}

engine::Size QuestListLayer::cellSize(engine::TableView*) {
  return engine::Size(kRowWidth, kRowHeight);
}

std::unique_ptr<engine::TableCell> QuestListLayer::makeCell(engine::TableView* table,
                                                            std::ptrdiff_t idx) {
  std::unique_ptr<QuestListRow> row = table->reuseCellAs<QuestListRow>();
  if (!row) row = QuestListRow::create(this);
  row->setContentSize(cellSize(table));
  row->build(idx);
  return row;
}

void QuestListLayer::reincarnationStarted() {
  // The businesses start over: the screen stands still until the scene that
  // shows the new run replaces it.
  SubScreenLayer::reincarnationStarted();
  unschedule(kHeaderRefreshKey);
  table_->setTouchEnabled(false);
  for (const auto& child : table_->getContainer()->getChildren())
    child->cleanup();
}
