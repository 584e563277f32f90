// The common shape of the battle's hit popups: a plain node, placed by the
// battle flow, that plays once at the hero's attack pace and then removes
// itself.
//
// Contract:
// - Every duration is a multiple of the attack interval S
//   (AppData::getAttackSpeed()) read when the popup starts, so a faster pace
//   shortens every popup in proportion.
// - An effect popup owns one sprite-animation player at (0, 0), made for a
//   data set the start-up registered. It plays at the rate 1 / S, as the
//   fighters do, so a faster pace plays the effect faster and it still fits
//   its shortened life. A data set or animation that is missing leaves a
//   player that shows nothing (one log line from the player); the popup
//   still plays its sound, waits and goes.
// - A popup removes itself with a RemoveSelf at the end of its own action;
//   removing it earlier (the battle flow replaces a popup by tag) stops
//   everything it was doing.
// - Popups that report a figure put a line into the header message box by
//   sending "ZT_EVENT_CHARA_SCENE_HEADER" with the text.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

class EffectNodeBase : public engine::Node {
 public:
  // The player of an effect popup; null for a popup without animation.
  engine::anim::AnimationPlayer* player() const { return player_; }
  // The label of a popup that shows a figure; null before it shows one and
  // once it has gone.
  engine::Label* label() const { return static_cast<engine::Label*>(label_.get()); }

  // The hero's attack interval in seconds, the pace of every popup.
  static double attackSpeed();
  // Sends the header message format with its one "%s" filled in.
  static void sendHeaderMessage(const std::string& format, const std::string& figure);

 protected:
  // Adds the player for `dataSet` at (0, 0) with the scale, playing at 1 / S.
  void initEffect(const std::string& dataSet, float scale);
  // Starts the animation once, plays the sound, and removes the node after
  // `lifetime` seconds.
  void playAndRemove(const std::string& animation, int sound, double lifetime);
  // The skill and weakening numbers: sound, a transparent label with the
  // short form of `damage` at (0, -20) fading in over S × 0.5, the node gone
  // after S × 0.5, and the header line.
  void showRisingNumber(const std::string& animation, int sound, const std::string& damage,
                        engine::Rgb color, const std::string& headerFormat);

  void setLabel(engine::Label* label) { label_ = label ? label->handle() : engine::Node::Handle(); }

 private:
  engine::anim::AnimationPlayer* player_ = nullptr;  // a child
  engine::Node::Handle label_;                       // a child that may leave first
};
