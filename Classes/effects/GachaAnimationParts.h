// What the gacha draw animations share: the look of each rarity, the
// full-screen touch cover, the effect players, the result display, and the
// end of a draw (GachaDrawEnding).
//
// Effect players play at step 1.5 and scale 0.5, once, in the centre. Waiting
// for a frame number also ends when the animation has ended or cannot be
// played (a missing file or name), so missing content never holds a draw on
// screen: the player taps on, or the flow moves on by itself.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "effects/GachaListCell.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"

namespace gacha_animation {

inline constexpr float kStep = 1.5f;
inline constexpr float kScale = 0.5f;
// The start animation has shown its machine by this frame, the opening its pet.
inline constexpr int kStartEndFrame = 300;
inline constexpr int kOpeningEndFrame = 100;

// Node names, as the animations look their parts up.
inline constexpr const char* kStart = "gachaStart";
inline constexpr const char* kBall = "gachaBall";
inline constexpr const char* kFin = "gachaFin";
inline constexpr const char* kFinLayer = "gachaFinLayer";
inline constexpr const char* kSkipHint = "gachaSkippable";
inline constexpr const char* kDetail = "frameMoreDetail";
inline constexpr const char* kBackground = "gachaBackground";
inline constexpr const char* kBadge = "gachaRarity";
inline constexpr const char* kChara = "gachaChara";
inline constexpr const char* kLevelUp = "gachaLevelUp";

inline constexpr const char* kBackgroundImage = "gacha/bg_gacha.png";
inline constexpr const char* kSkipImage = "gacha/txt_gachaskip.png";
inline constexpr const char* kLevelUpImage = "txt_lvupfin.png";

// An animation file and the data set it is registered under.
struct EffectFile {
  const char* dataSet;
  const char* path;
};
inline constexpr EffectFile kSingleStart{"ss_gacha_start",
                                         "ss_effect/ss_gacha_start/ss_gacha_start.ssbp"};
inline constexpr EffectFile kSingleBall{"ss_gacha_ball",
                                        "ss_effect/ss_gacha_ball/ss_gacha_ball.ssbp"};
inline constexpr EffectFile kSingleFin{"ss_gacha_fin", "ss_effect/ss_gacha_fin/ss_gacha_fin.ssbp"};
inline constexpr EffectFile kElevenStart{"ss_gacha_start",
                                         "ss/gacha/ss_gacha_start/ss_gacha_start.ssbp"};
inline constexpr EffectFile kElevenBall{"ss_gacha_ball",
                                        "ss/gacha/ss_gacha_ball/ss_gacha_ball.ssbp"};
inline constexpr EffectFile kElevenFin{"ss_gacha_fin", "ss/gacha/ss_gacha_fin/ss_gacha_fin.ssbp"};
inline constexpr const char* kStartAnimation = "ss_gacha/start";

// The ball and opening animations and the result sound of a rarity; empty
// names and sound 0 for a rarity outside 1 … 6.
struct RarityLook {
  std::string ball;
  std::string opening;
  int sound = 0;
};
RarityLook rarityLook(int star);

engine::Size visibleSize();
engine::Point centre();

// A dimmed layer over the whole design area that claims and swallows every
// touch and wheel turn, calling `onTap` at the end of each touch.
std::unique_ptr<engine::Node> makeTouchCover(std::function<void()> onTap);

// Registers the file and adds a player named `name` at `at` playing
// `animation` once; `onEnd` (may be empty) runs at its end.
engine::anim::AnimationPlayer* playOnce(engine::Node& parent, const EffectFile& file,
                                        const std::string& animation, const char* name,
                                        engine::Point at, std::function<void()> onEnd = {});
// Whether the player has passed `frame`, ended, or is gone.
bool passed(const engine::anim::AnimationPlayer* player, int frame);

// The "tap to skip" hint at the bottom, replacing the one shown before.
void replaceSkipHint(engine::Node& parent);
void addBackground(engine::Node& parent);

// One pet as a draw's result shows it.
struct ResultView {
  std::string animationId;  // "chara_ss_id"
  int star = 0;
  int level = 0;  // after the draw
  GachaPetCard card;
};
// The pet of an entry of the store after its draw, with the list's card.
ResultView resultOf(const engine::ValueMap& pet);
// Plays the rarity's sound and shows the badge, the pet's figure (its win,
// then its stay in a loop), the hidden detail panel and, on a repeat draw,
// the level-up title dropping in.
void showResult(engine::Node& parent, const ResultView& view);
// Shows the detail panel below `parent`.
void showDetails(engine::Node& parent);

}  // namespace gacha_animation

// What a draw owes the game once its animation is over, each part at most
// once: the battle back with the gacha music stopped, and the drawn pet
// chosen when no pet is (brought onto the field), with the list reloaded.
// The animation layers of one draw share it; the list keeps it to settle a
// draw whose animation is cut short.
class GachaDrawEnding {
 public:
  static constexpr const char* kReloadEvent = "ZT_EVENT_GACHA_LIST_RELOAD";

  // `petId`: the pet chosen when the draw ends and none is.
  explicit GachaDrawEnding(std::string petId) : petId_(std::move(petId)) {}

  // Stops the music and sends "ZT_EVENT_BATTLE_RESTART".
  void restartBattle();
  // The choice, then "ZT_EVENT_GACHA_LIST_RELOAD".
  void finish();
  // The animation stops before its end. The choice is made; when the main
  // scene stays, the pet walks in and the battle restarts if the animation
  // had not done so. The gacha music never outlives the draw.
  void cutShort(bool sceneStays);

  bool restarted() const { return restarted_; }
  bool finished() const { return finished_; }
  const std::string& petId() const { return petId_; }

 private:
  // Chooses the pet when none is; whether it did.
  bool chooseWhenNone();

  std::string petId_;
  bool restarted_ = false;
  bool finished_ = false;
};
