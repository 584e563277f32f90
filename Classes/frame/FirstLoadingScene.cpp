/*
 * Plays the opening as one layer whose three flags gate its flow. The constructor builds both
 * sprites and registers the touch listener, the first onEnter() starts the scroll, the end of the
 * scroll opens the popup and lets touches count, and the first touch accepted after that replaces
 * the scene. scrollStarted_, scrollFinished_ and left_ only go from false to true, so each step
 * happens once per layer.
 */
#include "frame/FirstLoadingScene.h"

#include "battle/MainScene.h"
#include "engine/action/Instant.h"
#include "engine/action/Move.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "shop/ReleasePresentLayer.h"

std::unique_ptr<engine::Scene> FirstLoadingScene::createScene() {
  auto scene = engine::Scene::create();
  scene->addChild(std::make_unique<FirstLoadingScene>());
  return scene;
}

FirstLoadingScene* FirstLoadingScene::running() {
  engine::Scene* scene = engine::SceneRunner::getInstance().current();
  if (!scene) return nullptr;
  // Looks at the direct children only, which is where createScene() puts the layer.
  for (const auto& child : scene->getChildren()) {
    if (auto* opening = dynamic_cast<FirstLoadingScene*>(child.get())) return opening;
  }
  return nullptr;
}

FirstLoadingScene::FirstLoadingScene() {
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setString(UserDefaultKeys::kCurrentAppVersion, ZTNative::getVersionString());
  defaults.flush();

  const engine::Size size = engine::SceneRunner::getInstance().designSize();
  const engine::Point centre(size.width / 2, size.height / 2);
  auto background = engine::Sprite::create("bg_opening.png");
  background->setPosition(centre);
  addChild(std::move(background), 0, kTagBackground);
  auto text = engine::Sprite::create("txt_opening.png");
  text->setPosition(size.width / 2, kTextStartY);
  addChild(std::move(text), 1, kTagText);

  auto listener = std::make_shared<engine::TouchListener>();
  listener->onPress = [this](const engine::Touch&) { return onTouch(); };
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, this);
}

void FirstLoadingScene::onEnter() {
  engine::Layer::onEnter();
  // A second entry of the same layer must not start another move, whose end would open a second
  // popup.
  if (scrollStarted_) return;
  scrollStarted_ = true;
  const engine::Size size = engine::SceneRunner::getInstance().designSize();
  // On a 320 × 568 design area the text goes from (160, -90) to (160, 284), 374 points in 10 s;
  // finishScroll() runs only once the move has ended.
  getChildByTag(kTagText)->runAction(engine::Sequence::create(
      engine::MoveTo::create(kScrollSeconds, engine::Point(size.width / 2, size.height / 2)),
      engine::Call::create([this] { finishScroll(); })));
}

void FirstLoadingScene::finishScroll() {
  scrollFinished_ = true;
  showReleasePresent();
}

void FirstLoadingScene::showReleasePresent() {
  // The popup goes on top of the opening and takes every touch until it
  // closes; only then does a touch lead on to the main scene.
  engine::logInfo("opening: the release present is offered");
  PopupLayer::open(this, ReleasePresentLayer::create());
}

bool FirstLoadingScene::onTouch() {
  if (!scrollFinished_ || left_) return false;
  // Set before the replace, so another touch during the transition builds no second main scene.
  left_ = true;
  engine::SceneRunner::getInstance().replace(
      engine::OpeningBoxTransition::create(kTransitionSeconds, MainScene::createScene()));
  return true;
}
