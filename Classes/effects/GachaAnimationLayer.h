// The full-screen animation of one gacha draw, shown above everything.
//
// Built from the drawn pet's id after the store has drawn it. It plays the
// gacha music and the start (a machine), then the ball of the pet's rarity,
// then the opening, and shows the result: the rarity badge, the pet's
// figure, and on a repeat draw the level-up title. It swallows every touch;
// taps at the end of a touch move it on, by state:
//   start, ball  -> straight to the opening (the skip)
//   opening      -> nothing (it cannot be skipped)
//   result       -> the detail panel; the music stops, the battle restarts
//   details      -> closing: the pet is chosen when none is, the layer goes
//                   and the list reloads.
// The end of the draw is a GachaDrawEnding shared with whoever must settle
// it when the animation is cut short. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "effects/GachaAnimationParts.h"
#include "engine/scene/Layer.h"

class GachaAnimationLayer : public engine::Layer {
 public:
  enum State {
    kStateStart = 0,
    kStateBall,
    kStateOpening,
    kStateResult,
    kStateDetails,
    kStateClosing
  };

  // Null for an id the store does not know (log line).
  static std::unique_ptr<GachaAnimationLayer> create(const std::string& petId);

  void update(float dt) override;

  int state() const { return state_; }
  const std::string& petId() const { return petId_; }
  int star() const { return star_; }
  const std::shared_ptr<GachaDrawEnding>& ending() const { return ending_; }
  // A tap, as the cover hears it at the end of a touch.
  void tapped();

 private:
  bool init(const std::string& petId);
  void startBall();
  void startOpening();
  void showResult();
  engine::anim::AnimationPlayer* player(const char* name) const;

  State state_ = kStateStart;
  std::string petId_;
  int star_ = 0;
  std::shared_ptr<GachaDrawEnding> ending_;
};
