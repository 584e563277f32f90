// One fighter of the battle strip: a node whose only drawn child is a
// sprite-animation player showing the fighter's data set ("chara%d").
//
// The hero, the enemy, the companions, the pet and the princess differ only
// in where their figure comes from, how large and which way round it is
// drawn, where they walk and whom they call back; this base holds what they
// share.
//
// Contract:
// - Every timing is a multiple of the attack interval S (seconds per hero
//   attack). updateChara(), called at the start of every movement and
//   attack, reads S again and sets the player's playback rate to 1 / S, so a
//   faster attack pace also plays the figures faster from the next movement
//   on.
// - A movement plays "run", moves the player (not the node: positions are in
//   the fighter's own space) and, at its end, calls back. Movements and
//   attack sequences run on the fighter node with the battle action tag, so
//   "the fighter runs a battle action" is exactly "it has an action with that
//   tag". A new movement replaces the one still under way; it never stops
//   other tagged actions (the scene runs its own sequences on the hero).
// - getStatus() is the motion last played ("stay", "run", "attack", "win").
// - Fighters with footsteps play the running sound every 0.2 × S (S as at
//   creation) while their player is playing "run".
// - A fighter whose animation file is missing logs one line, draws nothing
//   and still moves, calls back and reports its status.
// - The player stops when the fighter leaves the scene graph. freeze()
//   stops the fighter's actions and holds its figure until the next motion.
// - A fighter keeps no game state: what it shows comes from the stores when
//   it is made.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"
#include "state/ztBattleMode.h"

namespace engine {
class Action;
class TimedAction;
namespace anim {
class AnimationPlayer;
}
}  // namespace engine

class FighterNode : public engine::Node {
 public:
  static constexpr const char* kStay = "stay";
  static constexpr const char* kRun = "run";
  static constexpr const char* kAttack = "attack";
  static constexpr const char* kWin = "win";
  static constexpr const char* kSkill = "skill";

  ~FighterNode() override;

  virtual void moveIn() = 0;
  virtual void moveNext() = 0;
  virtual void moveOut() = 0;
  // Plays the motion in a loop.
  virtual void run();
  virtual void stay();
  virtual void win();

  const std::string& getStatus() const { return motion_; }
  // Reads the attack interval again and sets the playback rate from it.
  virtual void updateChara();
  // Stops the fighter's actions and holds its figure where it is.
  void freeze();

  engine::anim::AnimationPlayer* getPlayer() const { return player_; }
  // "chara%d"; empty when the fighter has no animation id.
  const std::string& getAnimationName() const { return animationName_; }
  // The attack interval S read by the last updateChara().
  double getPace() const { return pace_; }
  bool hasFootsteps() const { return footsteps_; }

  void onExit() override;

 protected:
  explicit FighterNode(ztBattleMode mode);

  // Makes the player for the data set "chara" + animationId. With loadFile
  // the node registers "ss/<set>/<set>.ssbp" itself; otherwise the set must
  // already be registered. Plays "stay".
  void initFighter(const std::string& animationId, bool loadFile, float scale, bool mirrored);
  // Registers the data set of an animation id and shows it; false (one log
  // line, the figure unchanged) when that cannot be done.
  bool showAnimation(const std::string& animationId, bool loadFile);

  // Plays a motion of the fighter's set, `loops` times (0: for ever).
  void playMotion(const char* motion, int loops = 0);
  // Ends the play where it is; footsteps fall silent.
  void stopPlayer();
  // One movement: "run", the player walks to `to` (fighter space) in
  // paces × S, then `atEnd` runs. Call updateChara() first.
  void walk(engine::Point to, double paces, std::function<void()> atEnd);
  // Runs an attack or movement sequence on the fighter with the battle tag.
  void runBattleAction(std::unique_ptr<engine::TimedAction> action);
  // Runs `call` paces × S later (S as the last updateChara() read it), as a
  // battle action of the fighter.
  void callAfter(double paces, std::function<void()> call);
  // The visible area; the fighters' walks are laid out on its width.
  static engine::Size visibleSize();
  // The damage blink on the player: 5 blinks in S × 0.5.
  void blink();
  // Footsteps: started by the fighters that have them, at creation.
  void startFootsteps();
  void stopFootsteps();

  ztBattleMode mode() const { return mode_; }

 private:
  void stepFootsteps();

  ztBattleMode mode_;
  engine::anim::AnimationPlayer* player_ = nullptr;  // owned as a child
  std::string animationName_;
  std::string motion_;
  bool motionPlaying_ = false;
  double pace_ = 1.0;
  bool footsteps_ = false;
  // The movement under way, cleared by the movement itself when it goes.
  std::shared_ptr<engine::Action*> walking_;
};
