// The main scene's life: making it, entering and leaving, the menu pages and
// the buttons of the header and the status bar.
#include "battle/MainScene.h"

#include <algorithm>
#include <string>

#include "battle/DropItemLayer.h"
#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "battle/SubScreenLayer.h"
#include "battle/SubScreens.h"
#include "engine/core/Log.h"
#include "engine/core/SingletonRegistry.h"
#include "engine/core/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "frame/Common.h"
#include "frame/GameApplication.h"
#include "frame/Sound.h"
#include "frame/SoundFade.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "shop/LoginBonusLayer.h"
#include "shop/ReviewLayer.h"
#include "shop/VersionUpPresentLayer.h"

// selectedMenu compares nowPage with the requested page to skip one that is already open, and
// pageOpenedBefore keeps the first opening silent. Being static, they outlast a single scene
// object.
int MainScene::nowPage = 0;
bool MainScene::pageOpenedBefore = false;
int MainScene::bgScrollViewSpeed = 0;

namespace {

constexpr double kMusicFadeSeconds = 0.1;
constexpr double kMusicVolume = 0.5;
constexpr double kOfflineIncomeDelay = 1.0;
constexpr double kPromptDelay = 1.0;
constexpr int kFirstPage = ZTMenuTypeQuest;
constexpr int kLastPage = ZTMenuTypeMixItem;
constexpr int kShopTab = 5;
constexpr int kHeroesTab = 2;
// The drop layer: its size and where its lower left corner sits, from the
// right edge and from the top of the battle background.
constexpr float kDropLayerWidth = 115;
constexpr float kDropLayerHeight = 30;
constexpr float kDropLayerFromRight = 145;
constexpr float kDropLayerAboveStrip = 80;
// The start on which the review request comes, and the recorded version
// (dots removed) below which the version-up present does.
constexpr double kReviewOnRun = 3;
constexpr long kVersionUpBelow = 106;

// The number at the start of a text of digits; 0 when it has none.
long leadingNumber(const std::string& digits) {
  // Reading stops at the first character that is not a digit: "105b" gives 105, and an empty text
  // gives 0, which counts as below kVersionUpBelow.
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    // The check comes before the multiplication, so the largest possible result is 100000000 × 10
    // + 9 = 1000000009, which still fits a 32-bit long.
    if (value > 100000000) break;  // far beyond any version that matters here
    value = value * 10 + (c - '0');
  }
  return value;
}

// The shared values of the scene go back to a fresh process's between tests,
// as the singletons do.
void registerStaticReset() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The hook clears the registered flag too, so the next scene made after a reset registers it
  // again.
  engine::SingletonRegistry::registerReset([] {
    MainScene::nowPage = 0;
    MainScene::pageOpenedBefore = false;
    MainScene::bgScrollViewSpeed = 0;
    registered = false;
  });
}

}  // namespace

std::unique_ptr<engine::Scene> MainScene::createScene() {
  auto scene = engine::Scene::create();
  scene->addChild(std::make_unique<MainScene>());
  return scene;
}

// During a transition the current scene is the transition itself, so the search moves on to the
// scene coming in. Only direct children are looked at, which is where createScene puts the main
// scene.
MainScene* MainScene::running() {
  engine::Scene* scene = engine::SceneRunner::getInstance().current();
  if (auto* transition = dynamic_cast<engine::Transition*>(scene)) scene = transition->incoming();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* main = dynamic_cast<MainScene*>(child.get())) return main;
  }
  return nullptr;
}

MainScene::MainScene() {
  registerStaticReset();
  listenToEvents();
  Sound::stop(ZT_SOUND_TYPE_ALL);
  runAction(SoundFade::create(kMusicFadeSeconds, kMusicVolume, false));
}

// The dispatcher is a singleton that outlives this scene, so listeners tied to this object have to
// go with it.
MainScene::~MainScene() {
  engine::EventDispatcher::getInstance().removeListenersOf(this);
  unblockInput();
}

void MainScene::onEnter() {
  engine::Layer::onEnter();
  battleMode_ = ztBattleModeNormal;
  // The children are built on the first entry only, but the entry timers are started on every one,
  // because onExit unschedules them all.
  if (!built_) {
    built_ = true;
    auto menu = GlobalMenuLayer::create(this);
    addChild(std::move(menu), MainSceneZ::kGlobalMenu, MainSceneTag::kGlobalMenu);
    // The tab bar has to be in place first: a stored companion page makes selectedMenu look it up
    // by tag to light the heroes' tab.
    selectedMenu(static_cast<ZTMenuType>(
                     engine::UserDefault::getInstance().getInt(UserDefaultKeys::kSelectGlobalMenu)),
                 ZtMonsterAttributeType1);
    buildHeader();
    buildStatusBar();
    createChara();
    creditOfflineReturn();
    addDropLayer();
    scheduleOnce([this](double) { checkPromptsAfterEntry(); }, kPromptDelay,
                 "checkPromptsAfterEntry");
  }
  scheduleEntryTimers();
}

void MainScene::onExit() {
  // A scene off the screen keeps no game clock running.
  unscheduleAll();
  engine::Layer::onExit();
}

// Income and drops are both worked out from the same time away. The income waits for
// kOfflineIncomeDelay and is announced as an event; the drops are placed at once, before the drop
// layer exists, which works because an unanimated drop goes straight to MixItemData.
void MainScene::creditOfflineReturn() {
  GameApplication& app = GameApplication::getInstance();
  if (!app.isInBackground()) {
    const double away = static_cast<double>(Common::getInstance().getQuestDiffTime());
    scheduleOnce(
        [away](double) {
          const double income = QuestData::getInstance().backgroundQuestReword(away);
          if (income <= 0) return;
          // The payload lives on the stack of this callback, so a listener that needs the value
          // later must copy it.
          engine::Value payload(income);
          engine::EventDispatcher::getInstance().send(GameApplication::kEventBackgroundQuestReword,
                                                      &payload);
        },
        kOfflineIncomeDelay, "backgroundQuestReword");
    placeDrops(MixItemData::getInstance().backgroundDropItem(away), false);
  }
  // Later scenes of this process (after a reincarnation) credit nothing
  // again until the application has been away.
  app.setInBackground(true);
}

// Placing ends at the first empty name or when no slot is free, and the remaining materials are
// then lost. The slot is asked for again on each pass, since the previous material may have taken
// one. An animated drop without a layer falls back to being stored directly.
void MainScene::placeDrops(const std::vector<std::string>& materials, bool animated) {
  MixItemData& mix = MixItemData::getInstance();
  auto* layer = getChildByTag<DropItemLayer>(MainSceneTag::kDropLayer);
  for (const std::string& material : materials) {
    if (material.empty()) return;
    const int slot = mix.getOpenDropFrameIndex();
    if (slot < 0) return;
    if (animated && layer)
      layer->addDropItem(slot, material);
    else
      mix.setDropFrameItem(slot, material);
  }
}

// With the origin at 0 and a width of 320, the layer starts at x = 320 - 145 = 175 and ends at 175
// + 115 = 290, 30 short of the right edge.
void MainScene::addDropLayer() {
  const engine::Point origin = engine::SceneRunner::getInstance().designOrigin();
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  const float stripTop = origin.y + visible.height - battleBackgroundHeight();
  auto layer = DropItemLayer::create();
  layer->setContentSize(engine::Size(kDropLayerWidth, kDropLayerHeight));
  layer->setAnchorPoint(engine::Point(0, 0));
  layer->setPosition(origin.x + visible.width - kDropLayerFromRight,
                     stripTop + kDropLayerAboveStrip);
  addChild(std::move(layer), MainSceneZ::kDropLayer, MainSceneTag::kDropLayer);
}

// The touch sound comes before the check for the same page, so tapping the open page still clicks
// but rebuilds nothing. Otherwise all sub-screens are removed before the new one is made. A page
// outside kFirstPage to kLastPage just closes what was open and is still recorded in nowPage.
void MainScene::selectedMenu(ZTMenuType page, ZtMonsterAttributeType attribute) {
  if (pageOpenedBefore) Sound::play(ZT_SOUND_SE_TOUCH);
  if (page == nowPage) return;
  removeChildByTag(MainSceneTag::kTutorial);
  for (int tag = MainSceneTag::kSubScreenFirst; tag <= MainSceneTag::kSubScreenLast; ++tag) {
    while (getChildByTag(tag))
      removeChildByTag(tag);
  }
  if (page >= kFirstPage && page <= kLastPage) {
    if (auto screen = createSubScreen(page, this, attribute)) {
      // The tag is read into a local first, because in a single call the pointer might be moved
      // from before getTag() is evaluated.
      const int tag = screen->getTag();  // the screen carries its own tag
      addChild(std::move(screen), MainSceneZ::kSubScreen, tag);
      engine::logInfo("menu: page " + std::to_string(page) + " opened");
    }
    if (page == ZTMenuTypeCosplay) {
      if (auto* menu = getChildByTag<GlobalMenuLayer>(MainSceneTag::kGlobalMenu))
        menu->setMenu(kHeroesTab);
    }
  }
  nowPage = page;
  pageOpenedBefore = true;
}

// setMenu only lights the tab and stores nothing, so the remembered page remains the one last
// chosen by a tap.
void MainScene::openShop() {
  selectedMenu(ZTMenuTypeShop, ZtMonsterAttributeType1);
  if (auto* menu = getChildByTag<GlobalMenuLayer>(MainSceneTag::kGlobalMenu))
    menu->setMenu(kShopTab);
}

void MainScene::onCoinPlus() {
  openShop();
}

void MainScene::onCrystalPlus() {
  openShop();
}

void MainScene::onDiaPlus() {
  openShop();
}

// This page, like the help and status pages below, has no tab, so the tab lit before stays lit.
// Tapping that tab returns to its page, since nowPage now differs.
void MainScene::onSpItemPage() {
  selectedMenu(ZTMenuTypeMixItem, ZtMonsterAttributeType1);
}

void MainScene::onHelpPage() {
  selectedMenu(ZTMenuTypeHelp, ZtMonsterAttributeType1);
}

void MainScene::onMenuPage() {
  selectedMenu(ZTMenuTypeStatus, ZtMonsterAttributeType1);
}

// Covers the whole tree below the node as it stands now; children added later need another call.
void MainScene::setCascadeOpacityEnabled(engine::Node* node, bool enabled) {
  if (!node) return;
  node->setOpacityCascades(enabled);
  for (const auto& child : node->getChildren())
    setCascadeOpacityEnabled(child.get(), enabled);
}

void MainScene::checkPromptsAfterEntry() {
  engine::UserDefault& defaults = engine::UserDefault::getInstance();
  if (defaults.getDouble(UserDefaultKeys::kRunningCount) == kReviewOnRun) {
    promptDue("the review request");
    PopupLayer::open(this, ReviewLayer::create());
  }
  // The recorded version must be read before the current one overwrites it below. Without its dots
  // it is compared as a plain number: 105 brings the present, 106 does not.
  std::string recorded = defaults.getString(UserDefaultKeys::kCurrentAppVersion);
  std::erase(recorded, '.');
  if (leadingNumber(recorded) < kVersionUpBelow) {
    promptDue("the version-up present");
    PopupLayer::open(this, VersionUpPresentLayer::create());
  }
  defaults.setString(UserDefaultKeys::kCurrentAppVersion, ZTNative::getVersionString());
  defaults.flush();
  if (Common::getInstance().isShowAndUpdateLoginPresent()) showLoginBonus();
}

// The log line is written before the check, so it appears even when the popup is already up and no
// second one opens.
void MainScene::showLoginBonus() {
  const int day = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kLoginBonusNum);
  promptDue("the login present for day " + std::to_string(day));
  // One present a day: a second request while it is up must not credit twice.
  if (!PopupLayer::openOn<LoginBonusLayer>(this))
    PopupLayer::open(this, LoginBonusLayer::create(day));
}

// Only logs; opening the popup is left to the caller.
void MainScene::promptDue(const std::string& prompt) {
  engine::logInfo("prompt: " + prompt + " is due");
}
