/*
 * Shows the splash while the content is updated, then starts the stores and hands over to the next
 * scene. The first onEnter() registers the listeners and starts the update; from there events
 * drive the layer: progress moves the bar, an update sets contentUpdated_, an error only changes
 * the message, and the finish event alone leads on. onFinished() puts off startUp(), which passes
 * contentUpdated_ to StartUp::run(), and moveOn() then picks the transition and the place where
 * the music fade runs. updateStarted_, finished_ and startedUp_ let each stage run once per layer.
 */
#include "frame/LoadingScene.h"

#include <cstdio>
#include <string>

#include "battle/MainScene.h"
#include "engine/action/Blink.h"
#include "engine/action/Repeat.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Textures.h"
#include "engine/scene/Transition.h"
#include "frame/FirstLoadingScene.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "frame/ZTResourceManager.h"

namespace {

// Layout, in design points.
constexpr float kVersionRightInset = 45;
constexpr float kVersionY = 10;
constexpr float kLabelFontSize = 9;
constexpr float kMessageY = 48;
constexpr float kProgressY = 60;

constexpr double kMusicVolume = 0.5;
constexpr double kEffectsVolume = 1.0;
// Lets moveOn() stop the fade alone, without touching other actions of the layer.
constexpr int kMusicFadeTag = 0x10ad;

constexpr const char* kLoadingFormat = "･･･ データ読み込み中 %.2f";
// Appended after the formatting, not part of kLoadingFormat, where its bare percent sign would be
// read as a conversion.
constexpr const char* kLoadingTail = "% ･･･\nしばらくお待ち下さい";
constexpr const char* kProcessingMessage = "データ処理中です。\nしばらくお待ち下さい";
constexpr const char* kErrorMessage = "更新時にエラーが発生しました。";
constexpr const char* kFinishedMessage = "Now Loding ... ";
// The content could not be updated; the game plays on what it has.
constexpr const char* kWithoutServerMessage =
    "データを更新できませんでした。\n現在のデータで起動します";
constexpr const char* kStoppedMessage =
    "セーブデータを読み込めませんでした。\nアプリを再起動して下さい";

engine::Size designSize() {
  return engine::SceneRunner::getInstance().designSize();
}

// 42.5 gives "42.50%" between the fixed texts. In UTF-8 the fixed part of the head takes 35 of the
// 96 bytes, and snprintf cuts off whatever does not fit.
std::string loadingMessage(double percent) {
  char head[96];
  std::snprintf(head, sizeof head, kLoadingFormat, percent);
  return std::string(head) + kLoadingTail;
}

// The lower left anchor lets the bar's three sprites share one origin and makes the bar grow to
// the right when it is scaled.
std::unique_ptr<engine::Sprite> cornerSprite(const char* file) {
  auto sprite = engine::Sprite::create(file);
  sprite->setAnchorPoint({0, 0});
  return sprite;
}

}  // namespace

std::unique_ptr<engine::Scene> LoadingScene::createScene(NextScene next) {
  auto scene = engine::Scene::create();
  scene->addChild(std::make_unique<LoadingScene>(std::move(next)));
  return scene;
}

std::unique_ptr<engine::Scene> LoadingScene::defaultNextScene(const StartUpResult& result) {
  if (result.next == StartUpNextScene::Opening) return FirstLoadingScene::createScene();
  return MainScene::createScene();
}

LoadingScene::LoadingScene(NextScene next) : next_(std::move(next)) {
  const engine::Size size = designSize();
  auto splash = engine::Sprite::create("splash.png");
  splash->setPosition(size.width / 2, size.height / 2);
  addChild(std::move(splash), 0, kTagSplash);
  buildVersionLabel();

  Sound::preLoadStatic();
  Sound::volume(ZT_SOUND_TYPE_BGM, kMusicVolume);
  Sound::volume(ZT_SOUND_TYPE_FX, kEffectsVolume);

  // The label and the bar must exist before onEnter() starts the update, because the event
  // handlers use them without a null check.
  auto message = game_label::make("", kLabelFontSize);
  message->setPosition(size.width / 2, kMessageY);
  addChild(std::move(message), 1, kTagMessage);
  buildProgressBar();
}

// The handlers capture a bare this, so none may outlive the layer. After onExit() the list is
// already empty and this does nothing.
LoadingScene::~LoadingScene() {
  stopListening();
}

void LoadingScene::buildVersionLabel() {
  // The content version shown is the one the previous start recorded: this
  // start's update has not run yet.
  const std::string content =
      engine::UserDefault::getInstance().getString(UserDefaultKeys::kLocalManifestVersion, "0.0.0");
  // A host version of 1.2 with no recorded content version reads "1.2.0.0.0".
  auto version = game_label::make(ZTNative::getVersionString() + "." + content, kLabelFontSize);
  version->setHAlign(engine::HAlign::Right);
  // Anchored at the right edge, so a longer version grows to the left; on a 320 point wide design
  // area the text ends at x = 275.
  version->setAnchorPoint({1.0f, 0.5f});
  version->setPosition(designSize().width - kVersionRightInset, kVersionY);
  addChild(std::move(version), 1, kTagVersion);
}

void LoadingScene::buildProgressBar() {
  auto back = cornerSprite("bar_time_frame_back.png");
  // The anchor is at the left, so half the width is taken off to centre the frame: 200 points wide
  // on 320 starts at x = 60.
  back->setPosition(designSize().width / 2 - back->getContentSize().width / 2, kProgressY);
  back->setVisible(false);
  back->addChild(cornerSprite("bar_time.png"), 0, kTagProgressBar);
  back->addChild(cornerSprite("bar_time_frame.png"), 1, kTagProgressFrame);
  addChild(std::move(back), 1, kTagProgress);
}

void LoadingScene::onEnter() {
  engine::Layer::onEnter();
  // Listens before the update starts, so that no event sent from within updateAssets() is missed.
  // It stands ahead of the guard because onExit() removes the listeners and a second entry needs
  // them again.
  listen();
  if (updateStarted_) return;
  updateStarted_ = true;
  ZTResourceManager::getInstance().updateAssets(kManifestPath);
}

void LoadingScene::onExit() {
  // Listeners go first, so an event sent while the update is being stopped no longer reaches the
  // leaving layer.
  stopListening();
  ZTResourceManager::getInstance().stopUpdate();
  engine::Layer::onExit();
}

void LoadingScene::listen() {
  // A filled list means the handlers are registered; registering again would run each of them
  // twice per event and lose the old ids.
  if (!listeners_.empty()) return;
  auto& events = engine::EventDispatcher::getInstance();
  listeners_ = {
      events.listen(
          ZTResourceManager::EVENT_PROGRESS,
          [this](const engine::Value* payload) { onProgress(payload ? payload->asDouble() : 0.0); },
          this),
      events.listen(
          ZTResourceManager::EVENT_UPDATED,
          [this](const engine::Value*) { contentUpdated_ = true; }, this),
      events.listen(
          ZTResourceManager::EVENT_ERROR,
          [this](const engine::Value*) { message()->setText(kErrorMessage); }, this),
      events.listen(
          ZTResourceManager::EVENT_FINISHED, [this](const engine::Value*) { onFinished(); }, this),
  };
}

void LoadingScene::stopListening() {
  if (listeners_.empty()) return;
  auto& events = engine::EventDispatcher::getInstance();
  for (engine::ListenerId id : listeners_)
    events.removeListener(id);
  listeners_.clear();
}

engine::Label* LoadingScene::message() const {
  return getChildByTag<engine::Label>(kTagMessage);
}

engine::Node* LoadingScene::progress() const {
  return getChildByTag(kTagProgress);
}

void LoadingScene::onProgress(double percent) {
  Sound::play(ZT_SOUND_BGM_TOP);
  engine::Node* bar = progress();
  bar->setVisible(true);
  // Percent becomes a scale from 0 to 1: 25 shows a quarter of the bar.
  bar->getChildByTag(kTagProgressBar)->setScaleX(static_cast<float>(percent / 100));
  if (percent < 100) {
    message()->setText(loadingMessage(percent));
    return;
  }
  message()->setText(kProcessingMessage);
  // The event may come at 100 more than once; the flag keeps a second endless blink from being
  // stacked on the first.
  if (blinking_) return;
  blinking_ = true;
  message()->runAction(engine::Forever::create(engine::Blink::create(kBlinkSeconds, 1)));
}

void LoadingScene::onFinished() {
  if (finished_) return;
  finished_ = true;
  // The blink repeats forever, so it has to be stopped here or the closing message would blink
  // too.
  message()->stopAllActions();
  blinking_ = false;
  message()->setText(ZTResourceManager::getInstance().startedWithoutServer() ? kWithoutServerMessage
                                                                             : kFinishedMessage);
  progress()->setVisible(false);
  engine::Textures::getInstance().clear();
  // The closing message is drawn once before the stores start, which takes
  // a moment: the start-up waits for the frame after this one.
  engine::MainLoop::getInstance().deferToEndOfStep([self = handle()] {
    // The handle is looked up again at the end of the step: if the layer has gone by then, the
    // cast gives null and nothing is scheduled.
    if (auto* layer = dynamic_cast<LoadingScene*>(self.get()))
      layer->scheduleOnce([layer](double) { layer->startUp(); }, 0, "start_up");
  });
}

void LoadingScene::startUp() {
  if (startedUp_) return;
  startedUp_ = true;
  StartUpResult result = StartUp::run(contentUpdated_);
  if (result.stopped) {
    // A save that exists but cannot be read: the game stays here, writing
    // nothing, so the player's progress waits untouched for the next start.
    message()->setText(kStoppedMessage);
    // No scene is replaced and startedUp_ stays true, so this layer does not try the start-up
    // again.
    return;
  }
  moveOn(result);
}

void LoadingScene::moveOn(StartUpResult& result) {
  // An installed factory takes precedence over the default, and its null result means staying on
  // this layer.
  std::unique_ptr<engine::Scene> scene = next_ ? next_(result) : defaultNextScene(result);
  // Taken out only after the factory has seen the complete result. Exactly one of the three paths
  // below receives the fade, and the last one needs it to be non-null.
  std::unique_ptr<engine::Action> fade = std::move(result.musicFade);
  if (!scene) {
    runAction(std::move(fade));
    return;
  }
  // Decided by the start-up result, not by the scene made, so a factory's scene also gets the fade
  // and the cross-fade when the result says Opening.
  if (result.next == StartUpNextScene::Opening) {
    // The opening has no music of its own: the title music fades out there,
    // whole, instead of being cut short with this layer by the transition.
    scene->runAction(std::move(fade));
    engine::SceneRunner::getInstance().replace(
        engine::CrossFadeTransition::create(kTransitionSeconds, std::move(scene)));
    return;
  }
  // The main scene sets its own music level as it enters; a fade still
  // running here would pull that level down again.
  fade->setTag(kMusicFadeTag);
  // The tag is set before this line because the move gives the action away.
  runAction(std::move(fade));
  // Has to be set while the scene is still held here, before the transition takes it. The handle
  // covers the case that this layer is gone when the scene enters.
  scene->setOnEnterCallback([self = handle()] {
    if (engine::Node* layer = self.get()) layer->stopActionByTag(kMusicFadeTag);
  });
  engine::SceneRunner::getInstance().replace(
      engine::OpeningBoxTransition::create(kTransitionSeconds, std::move(scene)));
}
