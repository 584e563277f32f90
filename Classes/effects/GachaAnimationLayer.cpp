/*
 * Shows a single drawn pet, from the machine to the detail panel, as a state machine held in
 * state_. update() makes the steps that wait for a frame, the ball's end callback leads from ball
 * to opening, and tapped() handles the skip and the steps after the result. The parts hang
 * directly under the layer and are looked up by name.
 */
#include "effects/GachaAnimationLayer.h"

#include "effects/GachaData.h"
#include "engine/core/Log.h"
#include "frame/Sound.h"

using namespace gacha_animation;

std::unique_ptr<GachaAnimationLayer> GachaAnimationLayer::create(const std::string& petId) {
  auto layer = std::make_unique<GachaAnimationLayer>();
  if (!layer->init(petId)) return nullptr;
  return layer;
}

bool GachaAnimationLayer::init(const std::string& petId) {
  const engine::ValueMap pet = GachaData::getInstance().getGacha(petId);
  // getGacha() returns an empty map for an unknown id; failing here comes before any music or
  // child node.
  if (pet.empty()) {
    engine::logWarning("gacha: no pet \"" + petId + "\" to show");
    return false;
  }
  petId_ = petId;
  star_ = engine::valueAt(pet, "gacha_star").asInt();
  ending_ = std::make_shared<GachaDrawEnding>(petId);

  Sound::play(ZT_SOUND_BGM_GACHA);
  addChild(makeTouchCover([this] { tapped(); }));
  playOnce(*this, kSingleStart, kStartAnimation, kStart, centre());
  replaceSkipHint(*this);
  state_ = kStateStart;
  scheduleUpdate();
  return true;
}

engine::anim::AnimationPlayer* GachaAnimationLayer::player(const char* name) const {
  return getChildByName<engine::anim::AnimationPlayer>(name);
}

void GachaAnimationLayer::update(float dt) {
  (void)dt;
  if (state_ == kStateStart && passed(player(kStart), kStartEndFrame)) {
    if (auto* start = player(kStart)) start->stop();
    startBall();
  } else if (state_ == kStateOpening && passed(player(kFin), kOpeningEndFrame)) {
    showResult();
  }
}

void GachaAnimationLayer::startBall() {
  state_ = kStateBall;
  playOnce(*this, kSingleBall, rarityLook(star_).ball, kBall, centre(), [this] {
    // The test keeps the opening from starting a second time if a tap has already moved the state
    // on.
    if (state_ == kStateBall) startOpening();
  });
  replaceSkipHint(*this);
  Sound::play(ZT_SOUND_SE_GACHA);
}

void GachaAnimationLayer::startOpening() {
  state_ = kStateOpening;
  addBackground(*this);
  playOnce(*this, kSingleFin, rarityLook(star_).opening, kFin, centre());
  removeChildByName(kBall);
  // The opening ignores taps, so the hint ends with the ball.
  removeChildByName(kSkipHint);
}

void GachaAnimationLayer::showResult() {
  state_ = kStateResult;
  // Reads the entry from the store again, so the level shown is the one it holds at this moment.
  gacha_animation::showResult(*this, resultOf(GachaData::getInstance().getGacha(petId_)));
}

void GachaAnimationLayer::tapped() {
  switch (state_) {
    case kStateStart:
    case kStateBall:
      Sound::play(ZT_SOUND_SE_TOUCH);
      // startBall() leaves the stopped start player in place, so a skip during the ball has both
      // to remove.
      removeChildByName(kStart);
      removeChildByName(kBall);
      startOpening();
      break;
    case kStateOpening: break;
    case kStateResult:
      Sound::play(ZT_SOUND_SE_TOUCH);
      state_ = kStateDetails;
      showDetails(*this);
      ending_->restartBattle();
      break;
    case kStateDetails: {
      Sound::play(ZT_SOUND_SE_TOUCH);
      // Set before the removal, so that a further tap falls into the empty kStateClosing case.
      state_ = kStateClosing;
      // The ending may reach the list, which drops this layer's host.
      std::shared_ptr<GachaDrawEnding> ending = ending_;
      removeFromParent();
      ending->finish();
      break;
    }
    case kStateClosing: break;
  }
}
