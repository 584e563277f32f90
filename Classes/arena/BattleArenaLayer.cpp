/*
 * Runs one timed arena fight as an overlay on the battle. After a delay it shows the counter and
 * the round, then counts down once a second while battle events refresh the round text. Time
 * running out and the ladder running empty both end in finish(), which acts once, restarts the
 * normal battle and removes the layer. The round itself lives in ArenaData, so it is read afresh
 * for each text and is saved and reported when the layer exits.
 */
#include "arena/BattleArenaLayer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "arena/ArenaData.h"
#include "arena/HttpHandler.h"
#include "battle/MainScene.h"
#include "engine/action/Instant.h"
#include "engine/action/Sequence.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "frame/SaveFile.h"

namespace {

// The battle sequences' action tag.
constexpr int kBattleActionTag = 309;
constexpr float kTimeX = 298.0f;  // from the left edge
constexpr float kTimeTitleY = 308.0f;
constexpr float kTimeY = 292.0f;
constexpr float kRoundX = 105.0f;
constexpr float kRoundY = 161.0f;
constexpr float kTimeTitleSize = 8.0f;
constexpr float kTimeSize = 16.0f;
constexpr float kRoundSize = 18.0f;
constexpr const char* kTimeTitle = "残り時間";
constexpr const char* kShowLabelsTimer = "showLabels";
constexpr const char* kCountTimer = "updateTimeLabel";

std::string roundText() {
  char text[48];
  std::snprintf(text, sizeof text, "武闘会%d回戦", ArenaData::getInstance().getCurrentArenaRound());
  return text;
}

}  // namespace

std::unique_ptr<BattleArenaLayer> BattleArenaLayer::create(MainScene* scene,
                                                           std::function<void()> showBattleInfo) {
  auto layer = std::make_unique<BattleArenaLayer>();
  layer->scene_ = scene;
  layer->showBattleInfo_ = std::move(showBattleInfo);
  // Touches on the overlay do nothing: it only keeps them from the screens.
  layer->cover(engine::Rgba{0, 0, 0, 0}, nullptr);
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  layer->setContentSize(visible);
  layer->setGlobalZOrder(kGlobalOrder);
  layer->setTag(kTag);
  return layer;
}

void BattleArenaLayer::onEnter() {
  BattleCoverLayer::onEnter();
  engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
  // Entering the stage again must not leave two listeners, which would handle each event twice.
  events.removeListenersOf(this);
  events.listen(
      kBattleInEvent, [this](const engine::Value*) { showRound(); }, this);
  // A layer that enters again with its labels built, or its fight over, needs no second delay.
  if (!finished_ && !timeLabel_)
    scheduleOnce([this](double) { showLabels(); }, kLabelDelay, kShowLabelsTimer);
}

void BattleArenaLayer::onExit() {
  engine::EventDispatcher::getInstance().removeListenersOf(this);
  // Only the first exit reports, so leaving the stage again does not send the round twice.
  if (!reported_) {
    reported_ = true;
    // The hits of the fight live in memory only; write them before the
    // round they reached is reported.
    ArenaData::getInstance().save();
    HttpHandler::sendSpBattleData(ArenaData::getInstance().getCurrentArenaRound());
    SaveFile::flushAll();
  }
  BattleCoverLayer::onExit();
}

void BattleArenaLayer::showLabels() {
  if (timeLabel_) return;
  // The texts are placed in the arena screen's space (origin at its centre,
  // x from the window's left edge), over the battle strip.
  const engine::Point origin = getPosition();
  // Labels are placed relative to this layer, so subtracting its own position cancels the offset
  // its owner gave it: with a design width of 320 and the layer at x = -160, left is 0.
  const float left = -engine::SceneRunner::getInstance().designSize().width / 2 - origin.x;
  const float bottom = -origin.y;
  auto title = game_label::make(kTimeTitle, kTimeTitleSize);
  title->setPosition(left + kTimeX, bottom + kTimeTitleY);
  title->setGlobalZOrder(kGlobalOrder);
  addChild(std::move(title), 0, kTimeTitleTag);
  auto time = game_label::make(std::to_string(remaining_), kTimeSize);
  time->setPosition(left + kTimeX, bottom + kTimeY);
  time->setGlobalZOrder(kGlobalOrder);
  timeLabel_ = addChild(std::move(time), 0, kTimeTag);
  auto round = game_label::make(roundText(), kRoundSize, game_label::kHighlight);
  round->setPosition(left + kRoundX, bottom + kRoundY);
  round->setGlobalZOrder(kGlobalOrder);
  roundLabel_ = addChild(std::move(round), 0, kRoundTag);
  // The last round may have fallen before the counter showed.
  if (!ArenaData::getInstance().hasCurrentRound()) {
    finish();
    return;
  }
  schedule([this](double) { updateTimeLabel(); }, 1.0, kCountTimer);
}

void BattleArenaLayer::updateTimeLabel() {
  if (finished_) return;
  // The count starts at 10, so the tenth tick brings it to 0 and ends the fight; the clamp keeps
  // it from going below.
  remaining_ = std::max(0, remaining_ - 1);
  if (timeLabel_) timeLabel_->setText(std::to_string(remaining_));
  if (remaining_ == 0) finish();
}

void BattleArenaLayer::showRound() {
  if (roundLabel_) roundLabel_->setText(roundText());
  // Before the labels exist the ending is left to showLabels(), which makes the same check once it
  // has built them.
  if (!ArenaData::getInstance().hasCurrentRound() && timeLabel_) finish();
}

void BattleArenaLayer::finish() {
  if (finished_) return;
  // Set before any other step, so the last tick and the fall of the last round cannot both start
  // the ending.
  finished_ = true;
  unschedule(kCountTimer);
  unschedule(kShowLabelsTimer);
  stopAllActionsByTag(kBattleActionTag);
  if (showBattleInfo_) showBattleInfo_();
  MainScene* scene = scene_;
  // The steps run one after another on this layer, so its removal comes last. Until then the cover
  // stays up and keeps taking touches through the 2 s wait.
  runAction(engine::Sequence::create(engine::Call::create([scene] {
                                       if (scene) scene->pauseBattle();
                                     }),
                                     engine::Wait::create(kRestartDelay),
                                     engine::Call::create([scene] {
                                       if (scene) scene->startBattle();
                                     }),
                                     engine::Call::create([this] { removeFromParent(); })));
}
