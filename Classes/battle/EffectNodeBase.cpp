/*
 * Gives the popups their shared steps. A subclass calls initEffect when it is made and later
 * either playAndRemove or showRisingNumber, which start the player, play the sound and queue the
 * node's own removal. DamageNode skips the player and uses only the pace, the label handle and the
 * header message.
 */
#include "battle/EffectNodeBase.h"

#include "battle/MainScene.h"
#include "engine/action/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {
constexpr float kNumberFontSize = 13.5f;
constexpr engine::Point kNumberPosition{0.0f, -20.0f};
}  // namespace

double EffectNodeBase::attackSpeed() {
  return AppData::getInstance().getAttackSpeed();
}

void EffectNodeBase::sendHeaderMessage(const std::string& format, const std::string& figure) {
  // The text is a local passed by address, so the pointer is good only until this function
  // returns.
  engine::Value text(Common::getInstance().stringReplace(format, "%s", figure));
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kSceneHeader, &text);
}

void EffectNodeBase::initEffect(const std::string& dataSet, float scale) {
  auto player = engine::anim::AnimationPlayer::create(dataSet);
  player->setPosition(0.0f, 0.0f);
  player->setScale(scale);
  // S = 0.5 gives a rate of 2. S must not be 0, as it is the divisor.
  player->setStep(static_cast<float>(1.0 / attackSpeed()));
  player_ = addChild(std::move(player));
}

void EffectNodeBase::playAndRemove(const std::string& animation, int sound, double lifetime) {
  if (player_) player_->play(animation, 1);
  Sound::play(sound);
  runAction(engine::Sequence::create(engine::Wait::create(lifetime), engine::RemoveSelf::create()));
}

void EffectNodeBase::showRisingNumber(const std::string& animation, int sound,
                                      const std::string& damage, engine::Rgb color,
                                      const std::string& headerFormat) {
  // Read once, so the label's fade and the node's wait have the same length even if the pace
  // changes meanwhile.
  const double half = attackSpeed() * 0.5;
  if (player_) player_->play(animation, 1);
  Sound::play(sound);
  const std::string figure = Common::getInstance().convZtUnit(damage);
  auto label = game_label::make(figure, kNumberFontSize, color);
  label->setPosition(kNumberPosition);
  // The label starts invisible for FadeIn to bring it up; it stays at its place, as only its
  // opacity changes.
  label->setOpacity(0);
  label->runAction(
      engine::Sequence::create(engine::FadeIn::create(half), engine::RemoveSelf::create()));
  // The label removes itself, so it is kept through a handle and not as a plain pointer.
  setLabel(addChild(std::move(label)));
  runAction(engine::Sequence::create(engine::Wait::create(half), engine::RemoveSelf::create()));
  sendHeaderMessage(headerFormat, figure);
}
