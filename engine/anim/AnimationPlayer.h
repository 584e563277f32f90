// A scene node that plays the animations of one registered data set.
//
// Made for a data-set name registered with the AnimationLibrary (an unknown
// name gives a player that shows nothing, with a log line, so the game goes
// on without that animation). play() starts a named animation ("chara1/stay")
// from frame 0 for a number of loops, 0 meaning for ever. Time comes from the
// node's frame update: it advances only while the node is running and not
// paused, by dt × the animation's frame rate × the playback step.
//
// Contract:
// - The current frame is 0-based and never exceeds the last frame. When the
//   last loop of a finite play passes its last frame, the player holds the
//   last frame, stops playing, and calls the end callback exactly once. A
//   play that is replaced by another play() or ended by stop() never calls it.
// - The end callback is kept across plays. It may play another animation,
//   replace the callback, or remove the player from its parent (removal is
//   deferred, so the player stays valid until the callback returns).
// - A play of an unknown animation returns false and shows nothing; a finite
//   one still ends, at the next frame step, so code waiting for its end (a
//   flow that continues in the end callback) is not left waiting for ever.
// - Mirroring (setFlippedX) mirrors the figure about the player's origin;
//   scale, rotation, opacity and colour act as on any node.
// - pauseAnimation() holds the frame without stopping the play (the node's
//   own pause() holds it as well, with its timers and actions).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimationFile.h"
#include "engine/scene/Node.h"

namespace engine::anim {

class AnimationPlayer : public Node {
 public:
  using EndCallback = std::function<void(AnimationPlayer&)>;

  static std::unique_ptr<AnimationPlayer> create(const std::string& dataSetName);

  AnimationPlayer();

  // Switches to another data set and stops; false (log line) when the name
  // is not registered, which leaves a player that shows nothing.
  bool setDataSet(const std::string& dataSetName);
  const std::string& getDataSetName() const { return dataSetName_; }
  bool hasData() const { return file_ != nullptr; }

  // Plays from frame 0, `loops` times (0 or less: for ever).
  bool play(const std::string& animationName, int loops = 0);
  // Ends the play where it is, without the end callback; the pose stays.
  void stop();
  void pauseAnimation() { animationPaused_ = true; }
  void resumeAnimation() { animationPaused_ = false; }
  bool isAnimationPaused() const { return animationPaused_; }
  // True from play() until the play ends or is stopped.
  bool isPlaying() const { return playing_; }

  // The full name of the last animation played ("chara1/stay"), "" before.
  const std::string& getAnimationName() const { return animationName_; }
  // The part after its last "/" ("stay").
  std::string getMotionName() const;
  int getCurrentFrame() const;
  // Frames of the current animation; 0 when none is shown.
  int getFrameCount() const { return animation_ ? animation_->frameCount : 0; }
  int getLoopCount() const { return loops_; }
  // Loops completed in the current play.
  int getFinishedLoops() const { return finishedLoops_; }

  // Rate multiplier (1 = the file's frame rate). Negative or non-finite
  // steps count as 0, which holds the frame.
  void setStep(float step);
  float getStep() const { return step_; }

  void setEndCallback(EndCallback callback) { endCallback_ = std::move(callback); }

  // Moves playback on by dt seconds; the frame update calls it. Tests and
  // previews may call it directly.
  void advance(float dt);

  void update(float dt) override { advance(dt); }
  void draw(DrawList& list, const Transform& world, const VisitState& state) override;

 private:
  void finish();
  // Maps the quad of a part showing `cell` to the player's space, mirrored
  // when flipped.
  Transform partTransform(const Cell& cell, const Pose& pose, Size quad) const;

  std::string dataSetName_;
  std::shared_ptr<const AnimationFile> file_;
  const Animation* animation_ = nullptr;  // inside file_
  std::string animationName_;
  double time_ = 0.0;  // in frames, from the start of the current loop
  int loops_ = 0;
  int finishedLoops_ = 0;
  float step_ = 1.0f;
  bool playing_ = false;
  bool animationPaused_ = false;
  EndCallback endCallback_;
};

}  // namespace engine::anim
