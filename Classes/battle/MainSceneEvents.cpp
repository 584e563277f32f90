// The custom events the main scene listens to, and its reaction to each.
//
// Only one main scene ever listens: a new one takes the events over from the
// one before it (which a reincarnation is about to replace). The listeners
// belong to the scene and go with it.
#include <cmath>
#include <string>

#include "battle/BackgroundRewordNode.h"
#include "battle/GachaPetNode.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "battle/MonsterNode.h"
#include "battle/QuestForceFinishRewordNode.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "shop/GemShortageLayer.h"

using namespace MainSceneEvent;

namespace {

constexpr const char* kEvents[] = {kQuestReword, kChangeSummons, kCharaAtk2,  kQuestTime2,
                                   kSceneHeader, kShopMoveShow,  kGotoShop,   kLoginBonus,
                                   kChangePet,   kBattleRestart, kBattleStop, kStartDropItem,
                                   kStopDropItem};

// Popups of the offline income and of a business finished early sit above
// the strip and the sub-screens.
constexpr int kBannerZ = MainSceneZ::kBanner;

// An event sent without a payload counts as zero.
double numberOf(const engine::Value* payload) {
  return payload ? payload->asDouble() : 0.0;
}

}  // namespace

void MainScene::listenToEvents() {
  auto& events = engine::EventDispatcher::getInstance();
  for (const char* name : kEvents) {
    // Drops whatever an earlier scene registered under this name; without this, both scenes would
    // react to the same event.
    events.removeListenersFor(name);
    // The closure keeps its own copy of the name, so one handler can tell the events apart.
    std::string event = name;
    events.listen(
        name, [this, event](const engine::Value* payload) { eventHandler(event, payload); }, this);
  }
}

// Matches the name by its text. A name in kEvents with no branch here is ignored silently, and a
// branch whose name is not in kEvents is not reached through the dispatcher.
void MainScene::eventHandler(const std::string& name, const engine::Value* payload) {
  if (name == kQuestReword) {
    auto banner = BackgroundRewordNode::create();
    // The banner is moved into the scene, so its animation has to start through the pointer
    // addChild returns.
    BackgroundRewordNode* shown = addChild(std::move(banner), kBannerZ);
    shown->animation(numberOf(payload));
  } else if (name == kChangeSummons) {
    changeCompanion(payload ? payload->asInt() : 0);
  } else if (name == kCharaAtk2) {
    skillFlag_ = true;
  } else if (name == kQuestTime2) {
    finishQuestEarly();
  } else if (name == kSceneHeader) {
    showHeaderMessage(payload ? payload->asString() : "");
  } else if (name == kShopMoveShow) {
    promptDue("the jewel-shortage prompt");
    if (!PopupLayer::openOn<GemShortageLayer>(this))
      PopupLayer::open(this, GemShortageLayer::create());
  } else if (name == kGotoShop) {
    openShop();
  } else if (name == kLoginBonus) {
    showLoginBonus();
  } else if (name == kChangePet) {
    // A pet already on screen handles the change itself; with none there, the scene brings one in.
    if (auto* pet = getChildByTag<GachaPetNode>(MainSceneTag::kPet))
      pet->moveChange();
    else
      petNextIn();
  } else if (name == kBattleRestart) {
    startBattle();
  } else if (name == kBattleStop) {
    stopBattle(false);
  } else if (name == kStartDropItem) {
    // Fractions of a second are cut toward zero, so 90.7 becomes 90, and a missing payload asks
    // for 0 seconds.
    const double seconds = std::trunc(numberOf(payload));
    placeDrops(MixItemData::getInstance().backgroundDropItem(seconds), true);
    scheduleTimer(MainSceneTimer::kUpdateDropMixItem);
  } else if (name == kStopDropItem) {
    unschedule(MainSceneTimer::kUpdateDropMixItem);
  }
}

void MainScene::changeCompanion(int attribute) {
  // The attribute comes from an event payload and is both added to a tag and cast to the enum
  // below. Out of range it could match an unrelated child, so it is logged and dropped.
  if (attribute < ZtMonsterAttributeType1 || attribute > ZtMonsterAttributeType5) {
    engine::logWarning("main scene: no companion attribute " + std::to_string(attribute));
    return;
  }
  if (auto* companion = getChildByTag<MonsterNode>(MainSceneTag::kMonsterBase + attribute))
    companion->moveChange();
  else
    monsterNextIn(static_cast<ZtMonsterAttributeType>(attribute));
}

void MainScene::finishQuestEarly() {
  const engine::ValueMap finished = QuestData::getInstance().randomFinishQuest();
  auto coin = finished.find("coin");
  auto quest = finished.find("quest_id");
  // Both keys must be present before either value is read. Testing for "not greater than zero"
  // turns away NaN as well as zero and negative coin, and then no banner appears.
  if (coin == finished.end() || quest == finished.end() || !(coin->second.asDouble() > 0)) return;
  auto banner = QuestForceFinishRewordNode::create();
  QuestForceFinishRewordNode* shown = addChild(std::move(banner), kBannerZ);
  shown->animation(quest->second.asDouble(), coin->second.asDouble());
}
