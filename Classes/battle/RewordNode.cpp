/*
 * Plays the reward shower for one kill: icons fly to their currency's board, amount labels appear
 * and fade, and a coin sound loops until the closing sound. animation() starts all of these at
 * once as separate actions, timed by the attack speed and the attack-pace effect. The node's own
 * sequence ends the show by removing the node, and its children go with it. coinLoop_ is the
 * shared state that lets either the sequence or onExit stop the loop.
 */
#include "battle/RewordNode.h"

#include <cmath>

#include "battle/MainSceneTags.h"
#include "effects/EffectData.h"
#include "engine/action/Actions.h"
#include "engine/core/Value.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

// One currency of the shower: its icon, the board it flies to, the action
// tag of its icons, and its amount label's colour and place.
struct Currency {
  const char* icon;
  engine::Point board;
  int actionTag;
  engine::Rgb labelColor;
  engine::Point labelPosition;
};

const Currency kGold{
    "icon_coin.png", {-87, 87}, MainSceneTag::kCoinIconAction, game_label::kYellow, {-17, 73}};
const Currency kCrystal{
    "icon_crystal.png", {32, 87}, MainSceneTag::kCrystalIconAction, game_label::kGreen, {71, 73}};
const Currency kGem{
    "icon_dia.png", {112, 87}, MainSceneTag::kGemIconAction, game_label::kRed, {151, 73}};

constexpr float kLabelSize = 6.0f;
constexpr float kHopDrop = -30.0f;
constexpr int kHops = 4;
constexpr int kRandomMin = 1;
constexpr int kRandomMax = 100;
constexpr double kFlyShare = 0.4;  // of e, to the board
constexpr double kFlyEaseRate = 0.4;
constexpr double kFadeShare = 0.2;   // of e
constexpr double kLoopStart = 1.2;   // × S
constexpr double kLoopLength = 0.5;  // × S
constexpr double kLoopRate = 2.0;

// Icons hop off alternately right and left, then fly to the board and fade.
void flyIcons(engine::Node& node, const Currency& currency, double amount, double pace) {
  // The count follows the size of the amount, not the amount itself, so a huge reward still makes
  // few icons.
  const int count = RewordNode::iconCount(amount);
  const Common& common = Common::getInstance();
  for (int i = 0; i < count; ++i) {
    const float dx = static_cast<float>(common.rand(kRandomMin, kRandomMax));
    const float height = static_cast<float>(common.rand(kRandomMin, kRandomMax));
    auto icon = engine::Sprite::create(currency.icon);
    icon->setPosition(0.0f, 0.0f);
    auto flight = engine::Sequence::create(
        engine::JumpBy::create(pace, engine::Point(i % 2 == 0 ? dx : -dx, kHopDrop), height, kHops),
        engine::SlowIn::create(engine::MoveTo::create(pace * kFlyShare, currency.board),
                               kFlyEaseRate),
        engine::FadeOut::create(pace * kFadeShare), engine::RemoveSelf::create());
    flight->setTag(currency.actionTag);
    icon->runAction(std::move(flight));
    node.addChild(std::move(icon));
  }
}

void showAmount(engine::Node& node, const Currency& currency, const std::string& text,
                double attack, double pace) {
  auto label = game_label::make(text, kLabelSize, currency.labelColor);
  label->setPosition(currency.labelPosition);
  // Hidden until the sequence's first wait has passed; otherwise the amount would be on show from
  // the start.
  label->setVisible(false);
  label->runAction(engine::Sequence::create(
      engine::Wait::create(attack), engine::Show::create(), engine::Wait::create(attack * 0.5),
      engine::FadeOut::create(pace), engine::RemoveSelf::create()));
  node.addChild(std::move(label));
}

}  // namespace

std::unique_ptr<RewordNode> RewordNode::create() {
  return std::make_unique<RewordNode>();
}

int RewordNode::iconCount(double amount) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(amount > 0.0) || !std::isfinite(amount)) return 0;
  const double bound = std::log10(amount) + 1.0;
  // For 50, log10 gives about 1.7, the bound is 2.7 and three icons fly. For 0.05 the bound is
  // about -0.3, which gives none.
  return bound > 0.0 ? static_cast<int>(std::ceil(bound)) : 0;
}

void RewordNode::animation(const std::string& coin, int crystal, int gem) {
  const double attack = AppData::getInstance().getAttackSpeed();
  const double pace = EffectData::getInstance().getEffect(ZtIcCharaAtkSpeed);
  // The number serves the icon count and the test for a label; the label itself is made from the
  // original text, so it loses no digits to the double.
  const double gold = engine::parseLeadingDouble(coin);

  flyIcons(*this, kGold, gold, pace);
  flyIcons(*this, kCrystal, crystal, pace);
  flyIcons(*this, kGem, gem, pace);
  if (gold > 0)
    showAmount(*this, kGold, "+" + Common::getInstance().convZtUnit(coin), attack, pace);
  if (crystal > 0) showAmount(*this, kCrystal, "+" + std::to_string(crystal), attack, pace);
  if (gem > 0) showAmount(*this, kGem, "+" + std::to_string(gem), attack, pace);

  // With an attack speed of 1 the loop starts at 1.2 s and stops at 1.7 s, and the node is removed
  // right after. The callbacks may use this because the sequence runs on the node itself.
  runAction(engine::Sequence::create(
      engine::Wait::create(attack * kLoopStart), engine::Call::create([this] { startCoinLoop(); }),
      engine::Wait::create(attack * kLoopLength), engine::Call::create([this] {
        stopCoinLoop();
        Sound::play(ZT_SOUND_SE_COINGETFIN);
      }),
      engine::RemoveSelf::create()));
}

void RewordNode::startCoinLoop() {
  // Ends a loop that is still sounding; its id would otherwise be overwritten and it could no
  // longer be stopped.
  stopCoinLoop();
  coinLoop_ = Sound::playFxLoop(ZT_SOUND_SE_COINGET, kLoopRate);
}

void RewordNode::stopCoinLoop() {
  if (coinLoop_ != 0) Sound::stopFx(coinLoop_);
  coinLoop_ = 0;
}

// Covers a node removed before its sequence ends. After a normal end the id is already 0 and
// nothing is stopped twice.
void RewordNode::onExit() {
  stopCoinLoop();
  engine::Node::onExit();
}
