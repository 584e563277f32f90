// The end of a run on screen: input is blocked, the game stops, the fighters
// leave and the hero says farewell; then the run's stores start over in one
// save batch and a fresh main scene takes the old one's place.
//
// Nothing is reset before the farewell has ended, so an application closed
// meanwhile keeps the old run and pays nothing.
#include <limits>
#include <string>

#include "battle/CharaNode.h"
#include "battle/FighterNode.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "battle/SubScreenLayer.h"
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Transition.h"
#include "frame/Sound.h"
#include "state/Reincarnation.h"

namespace {

// Dispatched before every other touch listener.
constexpr int kBlockerPriority = std::numeric_limits<int>::min() + 1;
constexpr engine::Rgba kDim{0, 0, 0, 120};
constexpr float kDimGlobalZ = 1000;
constexpr double kBeforeFadeSeconds = 1.5;
constexpr double kBackgroundFadeSeconds = 2.0;
constexpr double kFarewellSeconds = 3.5;
constexpr double kTransitionSeconds = 1.0;
// The hero's farewell.
constexpr float kHeroFromRight = 20;
constexpr double kHeroWalkSeconds = 0.5;
constexpr double kBlinkSeconds = 2.0;
constexpr int kBlinks = 10;
constexpr double kBlinkEase = 2.0;
constexpr float kRise = 140;
constexpr double kRiseSeconds = 0.5;
constexpr double kRiseEase = 5.0;
// The popups that go at once when the game stops.
constexpr int kPopupsRemoved[] = {MainSceneTag::kBurstEffect, MainSceneTag::kHitEffect,
                                  MainSceneTag::kSkillPopup, MainSceneTag::kWeakenPopup,
                                  MainSceneTag::kDropLayer};

}  // namespace

void MainScene::reincarnation(bool special) {
  if (getActionByTag(MainSceneTag::kReincarnationAction)) return;  // one farewell at a time
  const double crystals = Reincarnation::crystalsFor(special);
  if (crystals == 0) return;
  auto blocker = std::make_shared<engine::TouchListener>();
  blocker->swallowTouches = true;
  blocker->onPress = [](const engine::Touch&) { return true; };
  inputBlocker_ =
      engine::TouchDispatcher::getInstance().listenWithPriority(blocker, kBlockerPriority);
  Sound::play(ZT_SOUND_SE_TOUCH);

  auto farewell = engine::Sequence::create(
      engine::Call::create([this] {
        const engine::Size window = engine::SceneRunner::getInstance().designSize();
        auto dim = engine::ColorLayer::create(kDim, window.width, window.height);
        dim->setGlobalZOrder(kDimGlobalZ);
        addChild(std::move(dim));
      }),
      engine::Call::create([this] { stopForReincarnation(); }),
      engine::Wait::create(kBeforeFadeSeconds), engine::Call::create([this] {
        if (engine::Node* background = getChildByTag(MainSceneTag::kBackground)) {
          setCascadeOpacityEnabled(background, true);
          background->runAction(engine::FadeTo::create(kBackgroundFadeSeconds, 0));
        }
      }),
      engine::Call::create([this] { sendFightersOff(); }), engine::Wait::create(kFarewellSeconds),
      engine::Call::create([this, special, crystals] { finishReincarnation(special, crystals); }));
  farewell->setTag(MainSceneTag::kReincarnationAction);
  runAction(std::move(farewell));
}

void MainScene::stopForReincarnation() {
  for (const char* key : {MainSceneTimer::kUpdate, MainSceneTimer::kUpdateDropMixItem,
                          MainSceneTimer::kUpdateConsumptionItem, MainSceneTimer::kUpdateEffect,
                          MainSceneTimer::kUpdateZtTrun1Seconds}) {
    unschedule(key);
  }
  unscheduleAll();
  engine::EventDispatcher::getInstance().send(SubScreenLayer::kReincarnationEvent);
  for (int tag : kPopupsRemoved)
    removeChildByTag(tag);
}

void MainScene::sendFightersOff() {
  removeChildByTag(MainSceneTag::kHpFrame);
  if (engine::Node* enemy = getChildByTag(MainSceneTag::kEnemy)) enemy->setVisible(false);
  for (int attribute = ZtMonsterAttributeType1; attribute <= ZtMonsterAttributeType5; ++attribute) {
    if (auto* companion = getChildByTag<FighterNode>(MainSceneTag::kMonsterBase + attribute))
      companion->moveOut();
  }
  if (auto* pet = getChildByTag<FighterNode>(MainSceneTag::kPet)) pet->moveOut();
  if (auto* princess = getChildByTag<FighterNode>(MainSceneTag::kPrincess)) princess->moveOut();

  auto* hero = getChildByTag<CharaNode>(MainSceneTag::kHero);
  if (!hero) return;
  const float x = engine::SceneRunner::getInstance().designSize().width - kHeroFromRight;
  const float y = hero->getPositionY();
  // Only the running figure: the hero's own run would scroll the background
  // through the scene's scroll timer, and no timer runs any more.
  hero->FighterNode::run();
  hero->runAction(engine::Sequence::create(
      engine::MoveTo::create(kHeroWalkSeconds, engine::Point(x, y)),
      engine::CallWithNode::create(
          [](engine::Node* node) { static_cast<CharaNode*>(node)->stay(); }),
      engine::SlowIn::create(engine::Blink::create(kBlinkSeconds, kBlinks), kBlinkEase),
      engine::SlowIn::create(engine::MoveTo::create(kRiseSeconds, engine::Point(x, y + kRise)),
                             kRiseEase),
      engine::RemoveSelf::create()));
}

void MainScene::finishReincarnation(bool special, double crystals) {
  // A batch that cannot be written changes nothing: the old run goes on in
  // the fresh scene rather than leaving the player on a stopped one.
  if (!Reincarnation::finish(special, crystals))
    engine::logError("reincarnation: the saves could not be written; the run goes on");
  unblockInput();
  pageOpenedBefore = false;
  nowPage = 0;
  engine::SceneRunner::getInstance().replace(
      engine::SweepTransition::create(kTransitionSeconds, createScene()));
}

void MainScene::unblockInput() {
  if (inputBlocker_ == 0) return;
  engine::TouchDispatcher::getInstance().removeListener(inputBlocker_);
  inputBlocker_ = 0;
}
