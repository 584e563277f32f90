/*
 * Runs the loading scene in the scene runner, first with update events sent by hand to watch its
 * message, bar and blinking, then through whole starts into the opening or the main scene. A
 * finished event, sent by a test or as the manager's built-in answer, leads to the start-up two
 * frames later, and the start-up's result decides which scene follows. The run count, stamina and
 * version in the user defaults tell a first start from a later one, so tests set them before
 * showLoading. The helpers look up the current scene anew at each call, since transitions replace
 * it.
 */
#include "frame/LoadingScene.h"

#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Textures.h"
#include "engine/scene/Transition.h"
#include "frame/Common.h"
#include "frame/FirstLoadingScene.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "frame/ZTResourceManager.h"
#include "game/battle/MainSceneFixture.h"
#include "shop/ReleasePresentLayer.h"

namespace {

constexpr const char* kEvents[] = {
    ZTResourceManager::EVENT_PROGRESS, ZTResourceManager::EVENT_UPDATED,
    ZTResourceManager::EVENT_FINISHED, ZTResourceManager::EVENT_ERROR};

}  // namespace

// The loading scene on the packaged content, run by the scene runner as the
// launch runs it.
class LoadingSceneTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    // The test's own content root comes first, for a packaged manifest.
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  }

  void showLoading(LoadingScene::NextScene next = {}) {
    // An empty function leaves the choice of the following scene to the loading scene itself; one
    // that returns null keeps the loading scene on screen after the start-up.
    engine::SceneRunner::getInstance().runFirst(LoadingScene::createScene(std::move(next)));
  }

  static engine::Scene* current() { return engine::SceneRunner::getInstance().current(); }
  // The layer is the first child of its scene. The result is null when there is no scene, when the
  // scene is empty, or when its first child is of another type, as after a change of scene.
  static LoadingScene* loading() {
    engine::Scene* scene = current();
    if (!scene || scene->childCount() == 0) return nullptr;
    return dynamic_cast<LoadingScene*>(scene->getChildren().front().get());
  }
  // Usable only while the loading layer is on screen, because the result of loading() is not
  // checked; the same holds for progress() and barScale().
  static engine::Label* loadingLabel(int tag) {
    return loading()->getChildByTag<engine::Label>(tag);
  }
  static engine::Node* progress() { return loading()->getChildByTag(LoadingScene::kTagProgress); }
  static float barScale() {
    return progress()->getChildByTag(LoadingScene::kTagProgressBar)->getScaleX();
  }

  static void send(const char* event) { engine::EventDispatcher::getInstance().send(event); }
  // The payload lives on the stack for this one call, so listeners have to take the number out of
  // it before send returns.
  static void sendProgress(double percent) {
    const engine::Value payload(percent);
    engine::EventDispatcher::getInstance().send(ZTResourceManager::EVENT_PROGRESS, &payload);
  }

  static engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
  static double runs() { return defaults().getDouble(UserDefaultKeys::kRunningCount); }
  static double musicVolume() { return engine::AudioOutput::current().musicVolume(); }
  // Sums over all four update events, so 0 means that not one listener is left behind for any of
  // them.
  static size_t loadingListeners() {
    size_t count = 0;
    for (const char* event : kEvents)
      count += engine::EventDispatcher::getInstance().listenerCount(event);
    return count;
  }
};

TEST_F(LoadingSceneTest, TheLayerShowsWhatTheUpdateReports) {
  // Stays on the loading scene after the start-up, and takes the events by
  // hand: the built-in "up to date" answer is called off.
  showLoading([](const StartUpResult&) { return nullptr; });
  ZTResourceManager::getInstance().stopUpdate();
  engine::Label* message = loadingLabel(LoadingScene::kTagMessage);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getText(), "");
  EXPECT_FALSE(progress()->isVisible());

  // The percentage is printed with two decimals and divided by 100 for the bar: 42.5 gives
  // "42.50%" and a scale of 0.425.
  sendProgress(42.5);
  EXPECT_EQ(message->getText(), "･･･ データ読み込み中 42.50% ･･･\nしばらくお待ち下さい");
  EXPECT_TRUE(progress()->isVisible());
  EXPECT_FLOAT_EQ(barScale(), 0.425f);
  EXPECT_EQ(Sound::getNowPlaying(), ZT_SOUND_BGM_TOP);
  sendProgress(99.99);
  EXPECT_EQ(message->runningActionCount(), 0u) << "no blinking before 100 %";

  sendProgress(100);
  EXPECT_EQ(message->getText(), "データ処理中です。\nしばらくお待ち下さい");
  EXPECT_FLOAT_EQ(barScale(), 1.0f);
  sendProgress(100);
  EXPECT_EQ(message->runningActionCount(), 1u) << "one blink however often 100 % comes";
  // Time since the blink began: hidden at 0.5 s, shown at 1.0 s, and hidden again at 1.75 s, which
  // is 0.25 s into the second round of 1.5 s.
  step(0.5);
  EXPECT_FALSE(message->isVisible());
  step(0.5);
  EXPECT_TRUE(message->isVisible());
  step(0.75);
  EXPECT_FALSE(message->isVisible()) << "blinks again in the next 1.5 s";

  // An error changes the text only; the bar stays visible and keeps the full length it had
  // reached.
  send(ZTResourceManager::EVENT_ERROR);
  EXPECT_EQ(message->getText(), "更新時にエラーが発生しました。");
  EXPECT_TRUE(progress()->isVisible());
  EXPECT_FLOAT_EQ(barScale(), 1.0f);

  EXPECT_FALSE(loading()->isContentUpdated());
  send(ZTResourceManager::EVENT_UPDATED);
  EXPECT_TRUE(loading()->isContentUpdated());

  // Without a loaded texture at this point, the size of 0 expected after the finished event would
  // prove nothing.
  ASSERT_GT(engine::Textures::getInstance().size(), 0u);
  // The blink is in its hidden phase here, so ending it must also make the label visible again.
  send(ZTResourceManager::EVENT_FINISHED);
  EXPECT_EQ(message->getText(), "Now Loding ... ");
  EXPECT_EQ(message->runningActionCount(), 0u);
  EXPECT_TRUE(message->isVisible()) << "a blink stopped half way leaves the text shown";
  EXPECT_FALSE(progress()->isVisible());
  EXPECT_EQ(engine::Textures::getInstance().size(), 0u);
  EXPECT_FALSE(loading()->hasStartedUp());

  stepFrames(1);
  EXPECT_FALSE(loading()->hasStartedUp()) << "the closing message is drawn first";
  stepFrames(1);
  EXPECT_TRUE(loading()->hasStartedUp());
  EXPECT_EQ(runs(), 1.0);
  // A repeated finished event gets the same two frames that led to the start-up before, and the
  // run count must still not move.
  send(ZTResourceManager::EVENT_FINISHED);
  stepFrames(2);
  EXPECT_EQ(runs(), 1.0) << "the start-up runs once";
}

TEST_F(LoadingSceneTest, AFirstStartGoesThroughTheOpeningToTheMainSceneOnATouch) {
  showLoading();
  stepFrames(2);
  EXPECT_EQ(runs(), 1.0);
  EXPECT_NE(dynamic_cast<engine::CrossFadeTransition*>(current()), nullptr);
  EXPECT_EQ(Common::getInstance().getStamina(), Common::kMaxStamina);
  step(0.6);
  FirstLoadingScene* opening = FirstLoadingScene::running();
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(loadingListeners(), 0u) << "the loading layer left with its listeners";
  EXPECT_FALSE(ZTResourceManager::getInstance().isUpdating());
  EXPECT_EQ(defaults().getString(UserDefaultKeys::kCurrentAppVersion),
            ZTNative::getVersionString());
  step(0.6);
  EXPECT_DOUBLE_EQ(musicVolume(), 0.0) << "the title music fades out whole in the opening";

  tap({160, 284});
  step(0.6);
  EXPECT_EQ(FirstLoadingScene::running(), opening) << "a touch during the scroll does nothing";
  EXPECT_FALSE(opening->isScrollFinished());
  // Three steps of 0.6 s have passed since the change of scene, 1.8 s in all; this one covers the
  // rest of the scroll and 0.1 s more.
  step(FirstLoadingScene::kScrollSeconds - 1.8 + 0.1);
  ASSERT_TRUE(opening->isScrollFinished());
  const engine::Node* text = opening->getChildByTag(FirstLoadingScene::kTagText);
  EXPECT_FLOAT_EQ(text->getPosition().y, 284.0f);
  EXPECT_TRUE(logged("release present"));
  EXPECT_EQ(scene(), nullptr);

  // The release present on top takes every touch until it is played out.
  auto* present = PopupLayer::openOn<ReleasePresentLayer>(opening);
  ASSERT_NE(present, nullptr);
  // The same point later leaves the opening, at a time when the scroll is finished in both cases,
  // so only the present can be what holds the touch back here.
  tap({20, 500});
  EXPECT_FALSE(opening->hasLeft()) << "the present takes the touch";
  // Half the button's size is its centre in its own coordinates; toWorld turns that into the point
  // a tap needs.
  const engine::Size yes = present->yesButton()->getContentSize();
  tap(present->yesButton()->toWorld({yes.width / 2, yes.height / 2}));
  tap(present->box(ReleasePresentLayer::kPrizeBoxTag)->toWorld({0, 0}));
  step(2.0);
  ASSERT_EQ(PopupLayer::openOn<ReleasePresentLayer>(opening), nullptr);

  tap({20, 500});
  EXPECT_NE(dynamic_cast<engine::OpeningBoxTransition*>(current()), nullptr);
  step(0.6);
  EXPECT_NE(scene(), nullptr) << "the main scene runs";
  EXPECT_EQ(FirstLoadingScene::running(), nullptr);
  EXPECT_EQ(runs(), 1.0);
}

TEST_F(LoadingSceneTest, ALaterStartGoesStraightToTheMainScene) {
  // A stored count of 2 makes this the third start. Stamina 1, with its next update 500 s ahead,
  // shows whether the start-up fills it, since the test steps only about two seconds.
  defaults().setDouble(UserDefaultKeys::kRunningCount, 2);
  defaults().setInt(UserDefaultKeys::kStaminaValue, 1);
  defaults().setInt(UserDefaultKeys::kStaminaNextUpdate,
                    static_cast<int>(clock().nowSeconds() + 500));
  showLoading();
  stepFrames(2);
  EXPECT_NE(dynamic_cast<engine::OpeningBoxTransition*>(current()), nullptr);
  EXPECT_EQ(runs(), 3.0);
  step(0.6);
  ASSERT_NE(scene(), nullptr);
  EXPECT_EQ(loadingListeners(), 0u);
  EXPECT_EQ(Common::getInstance().getStamina(), 1) << "only a first start fills the stamina";
  // Gives a fade left over from the loading layer time to pull the volume down before it is
  // checked.
  step(1.5);
  EXPECT_DOUBLE_EQ(musicVolume(), 0.5)
      << "the main scene's own music level; no fade from the loading layer pulls it down";
}

TEST_F(LoadingSceneTest, TheVersionLabelShowsTheManifestVersionOfThePreviousStart) {
  writeContent("res/local.manifest", R"({"version": "2.3.4"})");
  const std::string host = ZTNative::getVersionString();
  showLoading([](const StartUpResult&) { return nullptr; });
  // No manifest version has been recorded yet, so the label falls back to 0.0.0 behind the host
  // version.
  EXPECT_EQ(loadingLabel(LoadingScene::kTagVersion)->getText(), host + ".0.0.0");
  stepFrames(2);
  EXPECT_EQ(defaults().getString(UserDefaultKeys::kLocalManifestVersion), "2.3.4");
  EXPECT_EQ(loadingLabel(LoadingScene::kTagVersion)->getText(), host + ".0.0.0")
      << "this start's version shows from the next start on";

  // This layer is never shown: its label has its text as soon as it is constructed, and by now
  // 2.3.4 is in the user defaults.
  auto next = std::make_unique<LoadingScene>(LoadingScene::NextScene());
  EXPECT_EQ(next->getChildByTag<engine::Label>(LoadingScene::kTagVersion)->getText(),
            host + ".2.3.4");
}
