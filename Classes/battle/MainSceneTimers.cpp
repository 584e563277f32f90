// The game's clock: the timers of the main scene and the periodic work of
// the stores that they run.
//
// The effect recalculation runs here on the main thread once a second: it
// reads the five effect stores and writes the game state's use bonuses, which
// the main thread changes as well, and one recalculation of the packaged
// content takes far less than a frame, so no worker is needed.
#include <string>

#include "battle/DropItemLayer.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "effects/EffectData.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "frame/Common.h"
#include "mixing/MixItemData.h"
#include "roster/CharaData.h"
#include "shop/MovieReword.h"
#include "tutorial/TutorialData.h"
#include "tutorial/TutorialLayer.h"

namespace {

// One row of the timer table. key is both the name scheduleTimer looks up and the scheduler key
// that unschedule needs later; run must be a MainScene method that takes a double.
struct TimerEntry {
  const char* key;
  double interval;
  void (MainScene::*run)(double);
};

// update(float) and updateBgScroll are the battle strip's; the rest are here.
void runUpdate(MainScene* scene, double dt) {
  // update takes a float, so it does not fit the table's method type and goes through this
  // wrapper.
  scene->update(static_cast<float>(dt));
}

const TimerEntry kTimers[] = {
    {MainSceneTimer::kUpdateContest, MainSceneTimer::kFast, &MainScene::updateContest},
    {MainSceneTimer::kUpdateQuest, MainSceneTimer::kFast, &MainScene::updateQuest},
    {MainSceneTimer::kUpdateZtTrun1Seconds, MainSceneTimer::kFast,
     &MainScene::updateZtTrun1Seconds},
    {MainSceneTimer::kUpdateBgScroll, MainSceneTimer::kFast, &MainScene::updateBgScroll},
    {MainSceneTimer::kUpdateStamina, MainSceneTimer::kSecond, &MainScene::updateStamina},
    {MainSceneTimer::kUpdateDropMixItem, MainSceneTimer::kSecond, &MainScene::updateDropMixItem},
    {MainSceneTimer::kUpdateMovieReword, MainSceneTimer::kSecond, &MainScene::updateMovieReword},
    {MainSceneTimer::kUpdateTutorial, MainSceneTimer::kSecond, &MainScene::updateTutorial},
    {MainSceneTimer::kUpdateConsumptionItem, MainSceneTimer::kSecond,
     &MainScene::updateConsumptionItem},
    {MainSceneTimer::kUpdateEffect, MainSceneTimer::kSecond, &MainScene::updateEffect},
};

}  // namespace

// Starts the timer with this key: kUpdate in its own branch, the others by a search of kTimers. A
// new timer needs a row there before its key can be scheduled.
void MainScene::scheduleTimer(std::string_view key) {
  if (key == MainSceneTimer::kUpdate) {
    schedule([this](double dt) { runUpdate(this, dt); }, MainSceneTimer::kFast,
             MainSceneTimer::kUpdate);
    return;
  }
  for (const TimerEntry& entry : kTimers) {
    // key is a string_view, so this compares characters, not pointers.
    if (key != entry.key) continue;
    auto run = entry.run;
    schedule([this, run](double dt) { (this->*run)(dt); }, entry.interval, entry.key);
    return;
  }
  // An unknown key starts nothing and leaves only this log line.
  engine::logWarning("main scene: no timer named " + std::string(key));
}

// kUpdateContest and kUpdateBgScroll have table rows but are left out here, so this call does not
// set them going.
void MainScene::scheduleEntryTimers() {
  for (const char* key : {MainSceneTimer::kUpdate, MainSceneTimer::kUpdateQuest,
                          MainSceneTimer::kUpdateZtTrun1Seconds, MainSceneTimer::kUpdateStamina,
                          MainSceneTimer::kUpdateDropMixItem, MainSceneTimer::kUpdateMovieReword,
                          MainSceneTimer::kUpdateConsumptionItem, MainSceneTimer::kUpdateEffect}) {
    scheduleTimer(key);
  }
  // 0 means no page is left, and the timer would only unschedule itself on its first tick.
  if (TutorialData::getInstance().getNextTutorial() != 0)
    scheduleTimer(MainSceneTimer::kUpdateTutorial);
}

void MainScene::updateQuest(double dt) {
  questTicker_.advance(dt);
}

void MainScene::updateZtTrun1Seconds(double) {
  EffectData::getInstance().updateTurnCount(ZtTurnTypeTime);
}

void MainScene::updateStamina(double) {
  Common::getInstance().updateStamina();
}

void MainScene::updateDropMixItem(double) {
  MixItemData& mix = MixItemData::getInstance();
  // Each call counts as one second whatever the real delay, so this step and the timer's interval
  // must change together. Counting down comes first, so getDropItem sees the time of this tick.
  mix.countDownDropTime(1);
  const std::string material = mix.getDropItem();
  if (material.empty()) return;
  placeDrops({material}, true);
}

void MainScene::updateMovieReword(double) {
  MovieReword::updateTimers();
}

void MainScene::updateEffect(double) {
  // A fixed step of one second, tied to the interval in kTimers in the same way.
  EffectData::getInstance().update(1.0f);
}

// Polls for the moment the next page may appear. A page that is not wanted yet, or whose overlay
// cannot be shown, is simply tried again on the next tick.
void MainScene::updateTutorial(double) {
  TutorialData& tutorials = TutorialData::getInstance();
  const int next = tutorials.getNextTutorial();
  if (next == 0) {
    unschedule(MainSceneTimer::kUpdateTutorial);
    return;
  }
  // The tag lookup keeps a second overlay from being stacked on one that is still open.
  if (tutorials.isShowEnded(next) || getChildByTag(MainSceneTag::kTutorial)) return;
  if (!tutorialWanted(next)) return;
  auto overlay = TutorialLayer::create();
  // On failure the overlay is still owned here and is destroyed on return.
  if (!overlay->show(next)) return;
  addChild(std::move(overlay), TutorialLayer::kSceneZOrder, MainSceneTag::kTutorial);
  engine::logInfo("tutorial: page " + std::to_string(next) + " shown");
}

// Tells whether a tutorial page suits the menu page now open. Page 8, for example, is accepted on
// the chara, magic, item and shop pages, and on the quest page once page 3 has ended.
bool MainScene::tutorialWanted(int tutorial) const {
  switch (nowPage) {
    case ZTMenuTypeQuest:
      return TutorialData::getInstance().isShowEnded(3) && tutorial >= 4 && tutorial <= 8;
    case ZTMenuTypeChara: {
      if (tutorial == 1 || tutorial == 3 || tutorial == 8) return true;
      if (tutorial != 2) return false;
      const engine::ValueMap hero = CharaData::getInstance().getCurrentData(false);
      auto id = hero.find("chara_id");
      auto complete = hero.find("comp_flag");
      // Page 2 is held back only while the current hero has chara_id 1 and comp_flag 0. With
      // chara_id 2, or with either entry absent, it may show.
      const bool firstHeroUnfinished = id != hero.end() && id->second.asInt() == 1 &&
                                       complete != hero.end() && complete->second.asInt() == 0;
      return !firstHeroUnfinished;
    }
    case ZTMenuTypeMagic:
    case ZTMenuTypeItem:
    case ZTMenuTypeShop: return tutorial == 8;
    case ZTMenuTypeCosplay: return tutorial == 10;
    case ZTMenuTypeReincarnation: return tutorial == 9;
    case ZTMenuTypeStatus:
    case ZTMenuTypeBattle:
    case ZTMenuTypeHelp:
    case ZTMenuTypeGacha:
    case ZTMenuTypeMission:
    case ZTMenuTypeParty:
    case ZTMenuTypeMixItem: return false;
    default:
      // No page, or one beyond the known pages.
      return true;
  }
}
