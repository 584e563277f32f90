#include "battle/FighterNode.h"

#include <charconv>
#include <cstdio>

#include "battle/MainSceneTags.h"
#include "engine/action/Blink.h"
#include "engine/action/Instant.h"
#include "engine/action/Sequence.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

// Footsteps sound this often, in units of the attack interval.
constexpr double kFootstepPaces = 0.2;
constexpr const char* kFootstepTimer = "footsteps";
// The damage blink: its length in units of S and its number of blinks.
constexpr double kBlinkPaces = 0.5;
constexpr int kBlinks = 5;
// A private tag for the blink on the player, so a new hit replaces it.
constexpr int kBlinkTag = 1;

// Walks the fighter's player from where it stands to a point of the
// fighter's space and then calls back once. It runs on the fighter node, so
// the fighter itself carries the battle tag while it walks. When it goes
// (ended, stopped or replaced) it clears the fighter's note of it.
class PlayerWalk final : public engine::TimedAction {
 public:
  PlayerWalk(engine::Node::Handle player, engine::Point to, double seconds,
             std::function<void()> atEnd, std::weak_ptr<engine::Action*> slot)
      : TimedAction(seconds),
        player_(std::move(player)),
        to_(to),
        atEnd_(std::move(atEnd)),
        slot_(std::move(slot)) {}

  ~PlayerWalk() override {
    if (auto slot = slot_.lock(); slot && *slot == this) *slot = nullptr;
  }

  void start(engine::Node* target) override {
    TimedAction::start(target);
    ended_ = false;
    if (engine::Node* player = player_.get()) from_ = player->getPosition();
  }

  void update(double progress) override {
    if (engine::Node* player = player_.get()) {
      auto t = static_cast<float>(progress);
      player->setPosition(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t);
    }
    if (progress < 1.0 || ended_) return;
    ended_ = true;
    if (atEnd_) atEnd_();
  }

 private:
  engine::Node::Handle player_;
  engine::Point from_;
  engine::Point to_;
  std::function<void()> atEnd_;
  std::weak_ptr<engine::Action*> slot_;
  bool ended_ = false;
};

// "chara%d" for an integer id text; empty for anything else.
std::string dataSetFor(const std::string& animationId) {
  int id = 0;
  const char* end = animationId.data() + animationId.size();
  auto [rest, error] = std::from_chars(animationId.data(), end, id);
  if (error != std::errc() || rest != end || animationId.empty()) return {};
  char name[32];
  std::snprintf(name, sizeof name, "chara%d", id);
  return name;
}

}  // namespace

FighterNode::FighterNode(ztBattleMode mode)
    : mode_(mode), walking_(std::make_shared<engine::Action*>(nullptr)) {}

FighterNode::~FighterNode() = default;

void FighterNode::initFighter(const std::string& animationId, bool loadFile, float scale,
                              bool mirrored) {
  auto player = std::make_unique<engine::anim::AnimationPlayer>();
  player_ = player.get();
  player_->setPosition(0.0f, 0.0f);
  addChild(std::move(player));
  showAnimation(animationId, loadFile);
  playMotion(kStay);
  player_->setScale(scale);
  player_->setFlippedX(mirrored);
  pace_ = AppData::getInstance().getAttackSpeed();
  player_->setStep(static_cast<float>(1.0 / pace_));
}

bool FighterNode::showAnimation(const std::string& animationId, bool loadFile) {
  std::string name = dataSetFor(animationId);
  auto& library = engine::anim::AnimationLibrary::getInstance();
  if (name.empty()) {
    engine::logWarning("fighter: animation id \"" + animationId + "\" is not a number; not drawn");
    return false;
  }
  if (loadFile) {
    // A missing or damaged file is logged by the library.
    if (!library.add(name, "ss/" + name + "/" + name + ".ssbp")) return false;
  } else if (!library.hasData(name)) {
    engine::logWarning("fighter: animation " + name + " is not loaded; not drawn");
    return false;
  }
  animationName_ = name;
  player_->setDataSet(name);
  return true;
}

void FighterNode::playMotion(const char* motion, int loops) {
  motion_ = motion;
  motionPlaying_ = true;
  player_->resumeAnimation();
  // A figure without data only keeps its status: playing it would log.
  if (player_->hasData()) player_->play(animationName_ + "/" + motion, loops);
}

void FighterNode::stopPlayer() {
  motionPlaying_ = false;
  player_->stop();
}

void FighterNode::run() {
  playMotion(kRun);
}

void FighterNode::stay() {
  playMotion(kStay);
}

void FighterNode::win() {
  playMotion(kWin);
}

void FighterNode::updateChara() {
  pace_ = AppData::getInstance().getAttackSpeed();
  player_->setStep(static_cast<float>(1.0 / pace_));
}

void FighterNode::walk(engine::Point to, double paces, std::function<void()> atEnd) {
  playMotion(kRun);
  if (*walking_) stopAction(*walking_);
  auto move = std::make_unique<PlayerWalk>(player_->handle(), to, paces * pace_, std::move(atEnd),
                                           walking_);
  move->setTag(MainSceneTag::kBattleAction);
  *walking_ = runAction(std::move(move));
}

void FighterNode::runBattleAction(std::unique_ptr<engine::TimedAction> action) {
  action->setTag(MainSceneTag::kBattleAction);
  runAction(std::move(action));
}

void FighterNode::callAfter(double paces, std::function<void()> call) {
  runBattleAction(engine::Sequence::create(engine::Wait::create(paces * pace_),
                                           engine::Call::create(std::move(call))));
}

engine::Size FighterNode::visibleSize() {
  return engine::SceneRunner::getInstance().designSize();
}

void FighterNode::blink() {
  // A blink gives back the visibility it started with, so one started while
  // an earlier one has the figure hidden would leave it hidden for good;
  // stopping the earlier one first shows the figure again.
  player_->stopAllActionsByTag(kBlinkTag);
  auto action =
      engine::Blink::create(AppData::getInstance().getAttackSpeed() * kBlinkPaces, kBlinks);
  action->setTag(kBlinkTag);
  player_->runAction(std::move(action));
}

void FighterNode::startFootsteps() {
  footsteps_ = true;
  schedule([this](double) { stepFootsteps(); }, pace_ * kFootstepPaces, kFootstepTimer);
}

void FighterNode::stopFootsteps() {
  footsteps_ = false;
  unschedule(kFootstepTimer);
}

void FighterNode::stepFootsteps() {
  if (motion_ == kRun && motionPlaying_) Sound::play(ZT_SOUND_SE_RUN);
}

void FighterNode::freeze() {
  stopAllActions();
  player_->stopAllActions();
  player_->pauseAnimation();
  motionPlaying_ = false;
}

void FighterNode::onExit() {
  stopPlayer();
  engine::Node::onExit();
}
