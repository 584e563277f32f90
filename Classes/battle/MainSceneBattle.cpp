// The battle strip of the main scene: placing the fighters, the attack pace,
// playing out each resolved attack, kills and stage clears, and stopping,
// pausing and restarting the battle.
//
// Every timing is a multiple of the attack interval S (AppData's attack
// speed), read when a sequence is built. Every sequence the battle runs on
// the scene or on the hero carries the battle action tag, so "a battle
// action is running" is exactly "the node has an action with that tag"; the
// pace never starts an attack while one runs. An attack record is shared by
// the callbacks of the sequence that plays it and dies with the last of them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arena/ArenaData.h"
#include "battle/CharaNode.h"
#include "battle/DamageNode.h"
#include "battle/Effect31DamageNode.h"
#include "battle/Effect6or14DamageNode.h"
#include "battle/Effect7DamageNode.h"
#include "battle/EffectBossAlertNode.h"
#include "battle/EffectBurstDamageNode.h"
#include "battle/EnemyNode.h"
#include "battle/FighterNode.h"
#include "battle/GachaPetNode.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "battle/MonsterNode.h"
#include "battle/PrincessNode.h"
#include "battle/RewordNode.h"
#include "engine/action/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/Sound.h"
#include "frame/SoundFade.h"
#include "state/AppData.h"
#include "state/ZtAttackData.h"

namespace {

namespace Tag = MainSceneTag;
namespace Z = MainSceneZ;

// The battle strip: height of the scrolled background.
constexpr float kStripHeight = 225.0f;
// Where fighters are placed: x from the left edge (negative: off screen) or
// from the right edge, y below the top of the visible area.
constexpr float kEnemyX = -80.0f;
constexpr float kEnemyBelowTop = 90.0f;
constexpr float kHeroFromRight = 20.0f;
constexpr float kHeroBelowTop = 100.0f;
constexpr float kCompanionBelowTop = 100.0f;
constexpr float kPetBelowTop = 130.0f;
// Popups: x from the centre of the strip, y below the top.
constexpr float kHitFromCentre = -85.0f;
constexpr float kHitBelowTop = 100.0f;
constexpr float kSkillBelowTop = 110.0f;
constexpr float kWeakenBelowTop = 50.0f;
constexpr float kCounterFromCentre = -25.0f;
constexpr float kRewordFromCentre = -60.0f;
constexpr float kBossAlertBelowTop = 100.0f;
// The enemy's hit-point bar.
constexpr float kHpBarFromCentre = -110.0f;
constexpr float kHpBarBelowTop = 130.0f;
constexpr int kHpFrameZ = 8;

// The music: silent before a boss, back to the normal level after a kill.
constexpr double kBossMusicFade = 1.0;
constexpr double kMusicBackFade = 0.5;
constexpr double kMusicVolume = 0.5;
// Seconds after an arena kill at which the arena screens hear of it.
constexpr double kArenaBattleInDelay = 1.0;
// Stop, pause and restart: the pauses between their steps, in seconds.
constexpr double kStopLeadIn = 2.0;
constexpr double kStopFade = 1.0;
constexpr double kPauseStep = 1.0;
constexpr double kRestartLeadIn = 2.0;
// A pace step counts the interval as elapsed within this much of it, so ten
// steps of 0.1 s make a whole second although their sum falls a hair short.
constexpr double kPaceTolerance = 1e-9;

const char* const kEventArenaBattleIn = "ZT_EVENT_ARENA_BATTLE_IN";
// The strip's popups, stopped and removed when the battle stops or pauses.
constexpr int kStopPopups[] = {Tag::kBossAlert,   Tag::kSkillPopup,  Tag::kWeakenPopup,
                               Tag::kDamagePopup, Tag::kBurstEffect, Tag::kHitEffect};
constexpr int kPausePopups[] = {Tag::kSkillPopup, Tag::kWeakenPopup, Tag::kDamagePopup,
                                Tag::kBurstEffect, Tag::kHitEffect};
// The status-bar pieces hidden while the normal battle is stopped.
constexpr int kBattleOnlyWidgets[] = {Tag::kMixButton, Tag::kRunRecord, Tag::kStageLabel,
                                      Tag::kDropCountLabel};
constexpr int kAttributes[] = {1, 2, 3, 4, 5};

engine::Size visible() {
  return engine::SceneRunner::getInstance().designSize();
}

double attackSpeed() {
  return AppData::getInstance().getAttackSpeed();
}

MonsterNode* companion(const engine::Node& scene, int attribute) {
  return scene.getChildByTag<MonsterNode>(Tag::kMonsterBase + attribute);
}

std::vector<MonsterNode*> companions(const engine::Node& scene) {
  std::vector<MonsterNode*> onField;
  for (int attribute : kAttributes) {
    if (MonsterNode* node = companion(scene, attribute)) onField.push_back(node);
  }
  return onField;
}

// The hero's side present on the field: the hero, the companions, the pet
// and the princess.
std::vector<FighterNode*> heroSide(const engine::Node& scene) {
  std::vector<FighterNode*> side;
  if (auto* hero = scene.getChildByTag<FighterNode>(Tag::kHero)) side.push_back(hero);
  for (MonsterNode* node : companions(scene))
    side.push_back(node);
  for (int tag : {Tag::kPet, Tag::kPrincess}) {
    if (auto* fighter = scene.getChildByTag<FighterNode>(tag)) side.push_back(fighter);
  }
  return side;
}

// As heroSide, and the enemy.
std::vector<FighterNode*> everyFighter(const engine::Node& scene) {
  std::vector<FighterNode*> all = heroSide(scene);
  if (auto* enemy = scene.getChildByTag<FighterNode>(Tag::kEnemy)) all.push_back(enemy);
  return all;
}

// Puts a popup into the strip in place of the one with the same tag.
template <typename T>
T* addPopup(engine::Node& scene, std::unique_ptr<T> popup, int tag, engine::Point at,
            int z = Z::kPopup) {
  scene.removeChildByTag(tag);
  if (!popup) return nullptr;
  popup->setPosition(at);
  return scene.addChild(std::move(popup), z, tag);
}

engine::Point hitPoint(float fromCentre, float belowTop) {
  engine::Size size = visible();
  return {size.width / 2 + fromCentre, size.height - belowTop};
}

void sendHeaderMessage(const std::string& text) {
  engine::Value payload(text);
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kSceneHeader, &payload);
}

// Stops a popup where it is, so that it stays on screen unmoving.
void freezePopup(engine::Node* popup) {
  if (!popup) return;
  popup->stopAllActions();
  popup->pause();
}

// The share of the enemy's hit points still left, 0 … 1.
float remainingShare(const engine::ValueMap& enemy) {
  auto read = [&enemy](const char* key) {
    auto found = enemy.find(key);
    return found == enemy.end() ? 0.0 : Bigint(found->second.asString()).toDouble();
  };
  double hp = read("enemy_hp");
  double dealt = read("attack_point");
  if (dealt >= hp || hp <= 0) return 0.0f;
  return static_cast<float>((hp - dealt) / hp);
}

}  // namespace

ztBattleMode MainScene::stripMode() const {
  return battleMode_ == ztBattleModeArena ? ztBattleModeArena : ztBattleModeNormal;
}

// ---- the strip ---------------------------------------------------------------

void MainScene::createBgScroll() {
  removeChildByTag(Tag::kBackground);
  engine::Size size = visible();
  AppData& app = AppData::getInstance();
  bool arena = battleMode_ == ztBattleModeArena;
  std::string image = "bg_arena.png";
  if (!arena) {
    const engine::ValueMap& enemy = app.getNowStageData();
    auto bg = enemy.find("stage_bg");
    image = "bg/bg_battle" + (bg == enemy.end() ? std::string() : bg->second.asString()) + ".png";
    if (auto* record = getChildByTag<engine::Label>(Tag::kRunRecord)) {
      char text[160];
      std::snprintf(text, sizeof text, "現在%d回目の冒険\n(過去最高%sステージ)",
                    app.getReincarnationCount(), std::to_string(app.getMaxStageMain()).c_str());
      record->setText(text);
    }
    if (auto* stage = getChildByTag<engine::Label>(Tag::kStageLabel))
      stage->setText(std::to_string(app.getNowStageMain()));
  }
  int tiles = std::max(1, app.getBgCount());
  auto container = engine::Node::create();
  for (int i = 0; i < tiles; ++i) {
    auto tile = engine::Sprite::create(image);
    engine::Size own = tile->getContentSize();
    if (own.width > 0 && own.height > 0)
      tile->setScaleX(size.width / own.width), tile->setScaleY(kStripHeight / own.height);
    tile->setAnchorPoint({0, 0});
    tile->setPosition(static_cast<float>(i) * size.width, 0);
    container->addChild(std::move(tile));
  }
  engine::Size stripSize{size.width, kStripHeight};
  auto view = engine::ScrollView::create(stripSize, std::move(container));
  view->setContentSize({static_cast<float>(tiles) * size.width, kStripHeight});
  view->setDirection(engine::ScrollView::Direction::Horizontal);
  view->setTouchEnabled(false);
  view->setObserver(this);
  // The last tile is in view; walking scrolls towards the first.
  view->setOffset({-static_cast<float>(tiles - 1) * size.width, 0});
  view->setPosition(0, size.height - kStripHeight);
  addChild(std::move(view), Z::kBackground, Tag::kBackground);
}

void MainScene::updateBgScroll(double dt) {
  (void)dt;
  auto* view = getChildByTag<engine::ScrollView>(Tag::kBackground);
  if (!view) return;
  engine::Point to = view->offset();
  to.x += static_cast<float>(bgScrollViewSpeed);
  // The glide lasts one timer interval, so each step starts where the last
  // one ended and the walk scrolls evenly.
  view->scrollTo(to, MainSceneTimer::kFast);
}

void MainScene::createChara() {
  createBgScroll();
  if (auto* bg = getChildByTag(Tag::kBackground)) {
    setCascadeOpacityEnabled(bg, true);
    bg->setOpacity(0);
    bg->runAction(engine::FadeIn::create(attackSpeed()));
  }
  for (int tag : {Tag::kHero, Tag::kEnemy, Tag::kPet, Tag::kPrincess})
    removeChildByTag(tag);
  for (int attribute : kAttributes)
    removeChildByTag(Tag::kMonsterBase + attribute);

  ztBattleMode mode = stripMode();
  AppData::getInstance().startStageBgm(mode);
  engine::Size size = visible();
  subjugationEnemy(false);
  if (auto hero = CharaNode::create(mode, this)) {
    hero->setPosition(size.width - kHeroFromRight, size.height - kHeroBelowTop);
    addChild(std::move(hero), Z::kHero, Tag::kHero)->moveIn();
  }
  for (int attribute : kAttributes)
    monsterNextIn(static_cast<ZtMonsterAttributeType>(attribute));
  petNextIn();
  if (auto princess = PrincessNode::create(mode)) {
    princess->setPosition(size.width - kHeroFromRight, size.height - kHeroBelowTop);
    addChild(std::move(princess), Z::kPrincess, Tag::kPrincess)->moveIn();
  }
}

// ---- the pace ----------------------------------------------------------------

void MainScene::update(float dt) {
  if (battleMode_ != ztBattleModeNormal) return;
  paceBattle(normalAccumulator_, dt);
}

void MainScene::updateContest(double dt) {
  if (battleMode_ != ztBattleModeArena) return;
  paceBattle(arenaAccumulator_, dt);
}

void MainScene::paceBattle(double& accumulator, double dt) {
  accumulator += dt;
  double interval = attackSpeed();
  if (accumulator + kPaceTolerance < interval) return;
  auto* hero = getChildByTag<CharaNode>(Tag::kHero);
  if (hero && hero->getStatus() == "win") {
    accumulator = 0;
    return;
  }
  auto* enemy = getChildByTag<EnemyNode>(Tag::kEnemy);
  if (enemy && enemy->getStatus() != "stay") {
    // Still walking in, or stuck: after three intervals it walks in again.
    if (accumulator > 3 * interval) {
      enemy->moveIn();
      accumulator = 0;
    }
    return;
  }
  bool busy =
      getActionByTag(Tag::kBattleAction) || (hero && hero->getActionByTag(Tag::kBattleAction));
  // Nothing is struck while no enemy stands on the field.
  if (!busy && hero && enemy) startAttackRound();
  accumulator = 0;
}

void MainScene::startAttackRound() {
  auto* hero = getChildByTag<CharaNode>(Tag::kHero);
  hero->attack(skillFlag_);
  skillFlag_ = false;
  std::vector<MonsterNode*> onField = companions(*this);
  for (MonsterNode* node : onField)
    node->stay();
  if (!onField.empty())
    onField[Common::getInstance().rand(0, static_cast<int>(onField.size()) - 1)]->attack();
  if (auto* pet = getChildByTag<GachaPetNode>(Tag::kPet)) {
    pet->stay();
    pet->attack();
  }
  if (auto* princess = getChildByTag<PrincessNode>(Tag::kPrincess)) {
    princess->stay();
    princess->attack();
  }
}

// ---- one hit -------------------------------------------------------------------

namespace {

using Record = std::shared_ptr<const ZtAttackData>;

// The bar shows what is left of the enemy just hit. After a kill the stores
// already hold the next enemy, so the bar of the fallen one is emptied
// instead of showing the newcomer's full bar.
void refreshBarAfterHit(MainScene& scene, const ZtAttackData& data) {
  if (data.result == ZtAttackData::kStanding) {
    scene.updateEnemyHpScale();
    return;
  }
  if (auto* frame = scene.getChildByTag(Tag::kHpFrame)) {
    if (auto* bar = frame->getChildByTag(Tag::kHpBar)) bar->setScaleX(0.0f);
  }
}

void showSkillDamage(MainScene& scene, const ZtAttackData& data) {
  scene.removeChildByTag(Tag::kSkillPopup);
  if (data.skillDamage <= Bigint(0)) return;
  auto* popup = addPopup(scene, Effect31DamageNode::createNode(), Tag::kSkillPopup,
                         hitPoint(kHitFromCentre, kSkillBelowTop));
  if (popup) popup->animation(data.skillDamage.toString());
}

void showWeakenDamage(MainScene& scene, const ZtAttackData& data) {
  scene.removeChildByTag(Tag::kWeakenPopup);
  if (data.weakenDamage <= Bigint(0)) return;
  auto* popup = addPopup(scene, Effect7DamageNode::createNode(), Tag::kWeakenPopup,
                         hitPoint(kHitFromCentre, kWeakenBelowTop));
  if (popup) popup->animation(data.weakenDamage.toString());
}

// The blow lands: bar, blink, spark, number and, on a kill, the burst.
void landBlow(MainScene& scene, const ZtAttackData& data) {
  refreshBarAfterHit(scene, data);
  if (auto* enemy = scene.getChildByTag<EnemyNode>(Tag::kEnemy)) enemy->damage();
  engine::Point at = hitPoint(kHitFromCentre, kHitBelowTop);
  if (auto* spark =
          addPopup(scene, Effect6or14DamageNode::createNode(data.isCritical), Tag::kHitEffect, at))
    spark->animation();
  if (auto* number = addPopup(scene, DamageNode::create(), Tag::kDamagePopup, at))
    number->animation(data.damage.toString(), data.isCritical);
  scene.removeChildByTag(Tag::kBurstEffect);
  if (data.result != ZtAttackData::kStanding) {
    if (auto* burst = addPopup(scene, EffectBurstDamageNode::createNode(), Tag::kBurstEffect, at))
      burst->animation();
  }
}

void strikeBack(MainScene& scene) {
  if (auto* enemy = scene.getChildByTag<EnemyNode>(Tag::kEnemy)) enemy->attack();
}

void takeCounterHit(MainScene& scene) {
  if (auto* hero = scene.getChildByTag<CharaNode>(Tag::kHero)) hero->damage();
  auto spark = Effect6or14DamageNode::createNode(false);
  if (auto* shown = addPopup(scene, std::move(spark), Tag::kHitEffect,
                             hitPoint(kCounterFromCentre, kHitBelowTop)))
    shown->animation();
}

// The steps of one hit, in order; a counter attack follows only a tenth hit
// that leaves the enemy standing.
engine::ActionList hitSteps(MainScene& scene, const Record& data) {
  double s = attackSpeed();
  engine::ActionList steps;
  steps.push_back(engine::Call::create([&scene, data] { showSkillDamage(scene, *data); }));
  steps.push_back(engine::Wait::create(s * 0.25));
  steps.push_back(engine::Call::create([&scene, data] { showWeakenDamage(scene, *data); }));
  steps.push_back(engine::Wait::create(s * 0.25));
  steps.push_back(engine::Call::create([&scene, data] { landBlow(scene, *data); }));
  if (data->isCounterTurn && data->result == ZtAttackData::kStanding) {
    steps.push_back(engine::Call::create([&scene] { strikeBack(scene); }));
    steps.push_back(engine::Wait::create(s * 0.2));
    steps.push_back(engine::Call::create([&scene] { takeCounterHit(scene); }));
  }
  return steps;
}

// The kill reward shower; nothing is paid, so nothing is shown, in the arena.
void showReword(MainScene& scene, const ZtAttackData& data) {
  if (scene.battleMode() != ztBattleModeNormal) return;
  engine::Size size = visible();
  auto* popup = addPopup(scene, RewordNode::create(), Tag::kRewordPopup,
                         {size.width / 2 + kRewordFromCentre, size.height - kHitBelowTop});
  if (popup) popup->animation(data.getCoin.toString(), data.getCrystal, data.getGem);
}

std::unique_ptr<engine::Sequence> battleSequence(engine::ActionList steps) {
  auto sequence = engine::Sequence::createWithVector(std::move(steps));
  sequence->setTag(Tag::kBattleAction);
  return sequence;
}

}  // namespace

std::unique_ptr<engine::Action> MainScene::createAttackAction(ZtAttackData* data) {
  if (!data) return nullptr;
  // The sequence keeps its own copy: the caller's record may go first.
  return battleSequence(hitSteps(*this, std::make_shared<const ZtAttackData>(*data)));
}

void MainScene::attackEnd(ZtAttackData* data) {
  std::shared_ptr<const ZtAttackData> record(data);
  if (!record) return;
  // The hero hands a hit over one frame step after striking. When the battle
  // was stopped or paused in between, the hit is counted but not played: a
  // kill played now would bring fighters back into a stopped strip.
  bool live = (battleMode_ == ztBattleModeNormal && isScheduled(MainSceneTimer::kUpdate)) ||
              (battleMode_ == ztBattleModeArena && isScheduled(MainSceneTimer::kUpdateContest));
  if (!live) return;
  switch (record->result) {
    case ZtAttackData::kStageCleared: playStageClear(record); break;
    case ZtAttackData::kDefeated: playDefeat(record); break;
    default: runAction(battleSequence(hitSteps(*this, record))); break;
  }
}

// ---- kills -----------------------------------------------------------------------

namespace {

void showBossAlert(MainScene& scene) {
  engine::Size size = visible();
  auto* alert = addPopup(scene, EffectBossAlertNode::createNode(), Tag::kBossAlert,
                         {size.width / 2, size.height - kBossAlertBelowTop}, Z::kBossAlert);
  if (alert) alert->animation();
}

// After a kill the music comes back and the hero's side runs on the spot
// while the next enemy walks in.
void resumeAfterKill(MainScene& scene, ztBattleMode mode) {
  // Its own action: the next enemy need not wait for the music.
  scene.runAction(SoundFade::create(kMusicBackFade, kMusicVolume, false));
  AppData::getInstance().startStageBgm(mode);
  for (FighterNode* fighter : heroSide(scene))
    fighter->run();
}

}  // namespace

void MainScene::playDefeat(const std::shared_ptr<const ZtAttackData>& data) {
  double s = attackSpeed();
  ztBattleMode mode = stripMode();
  engine::ActionList steps = hitSteps(*this, data);
  steps.push_back(engine::Call::create([this, data] { showReword(*this, *data); }));
  steps.push_back(engine::Call::create([this] {
    removeChildByTag(Tag::kEnemy);
    removeChildByTag(Tag::kHpFrame);
  }));
  if (data->isBossNext) {
    // The alert sounds into silence, then the boss walks in.
    steps.push_back(SoundFade::create(kBossMusicFade, 0.0, false));
    steps.push_back(engine::Wait::create(s));
    steps.push_back(engine::Call::create([this] { showBossAlert(*this); }));
    steps.push_back(engine::Wait::create(3 * s));
  }
  steps.push_back(engine::Call::create([this, mode] { resumeAfterKill(*this, mode); }));
  steps.push_back(engine::Call::create([this] { subjugationEnemy(false); }));
  runAction(battleSequence(std::move(steps)));
  if (mode == ztBattleModeArena) {
    runAction(engine::Sequence::create(
        engine::Wait::create(kArenaBattleInDelay), engine::Call::create([] {
          engine::EventDispatcher::getInstance().send(kEventArenaBattleIn);
        })));
  }
}

void MainScene::playStageClear(const std::shared_ptr<const ZtAttackData>& data) {
  double s = attackSpeed();
  engine::ActionList steps = hitSteps(*this, data);
  steps.push_back(engine::Call::create([this, data] { showReword(*this, *data); }));
  steps.push_back(engine::Call::create([this, data] {
    Sound::play(ZT_SOUND_SE_VS_WIN);
    for (FighterNode* fighter : heroSide(*this))
      fighter->win();
    char text[64];
    std::snprintf(text, sizeof text, "ステージ%dをクリア", data->stageMain);
    sendHeaderMessage(text);
  }));
  steps.push_back(engine::Call::create([this] {
    if (auto* enemy = getChildByTag(Tag::kEnemy)) enemy->setVisible(false);
    removeChildByTag(Tag::kHpFrame);
  }));
  steps.push_back(engine::Wait::create(4 * s));
  steps.push_back(engine::Call::create([this, s] {
    for (FighterNode* fighter : heroSide(*this))
      fighter->moveNext();
    if (auto* bg = getChildByTag(Tag::kBackground)) bg->runAction(engine::FadeOut::create(s));
  }));
  steps.push_back(engine::Wait::create(s));
  steps.push_back(engine::Call::create([this] { createChara(); }));
  // The sequence runs on the hero, who is replaced at its end; without him
  // (never expected) the scene carries it.
  engine::Node* carrier = getChildByTag(Tag::kHero);
  (carrier ? carrier : this)->runAction(battleSequence(std::move(steps)));
}

// ---- the enemy -------------------------------------------------------------------

void MainScene::endEnemyMoveIn() {
  removeChildByTag(Tag::kHpFrame);
  engine::Size size = visible();
  auto frame = engine::Sprite::create("bar_hp_frame_back.png");
  frame->setPosition(size.width / 2 + kHpBarFromCentre, size.height - kHpBarBelowTop);
  auto bar = engine::Sprite::create("bar_hp.png");
  bar->setAnchorPoint({0, 0});
  bar->setPosition(0, 0);
  frame->addChild(std::move(bar), Z::kHpBar, Tag::kHpBar);
  addChild(std::move(frame), Z::kHpFrame, Tag::kHpFrame);
  updateEnemyHpScale();
  auto top = engine::Sprite::create("bar_hp_frame.png");
  top->setAnchorPoint({0, 0});
  top->setPosition(0, 0);
  getChildByTag(Tag::kHpFrame)->addChild(std::move(top), kHpFrameZ);
}

void MainScene::updateEnemyHpScale() {
  engine::Node* frame = getChildByTag(Tag::kHpFrame);
  engine::Node* bar = frame ? frame->getChildByTag(Tag::kHpBar) : nullptr;
  if (!bar) return;
  const engine::ValueMap& enemy = battleMode_ == ztBattleModeArena
                                      ? ArenaData::getInstance().getNowEmeny()
                                      : AppData::getInstance().getNowStageData();
  bar->setScaleX(remainingShare(enemy));
}

void MainScene::subjugationEnemy(bool leaveEmpty) {
  removeChildByTag(Tag::kEnemy);
  if (leaveEmpty) return;
  auto enemy = EnemyNode::create(stripMode(), this);
  if (!enemy) return;
  engine::Size size = visible();
  enemy->setPosition(kEnemyX, size.height - kEnemyBelowTop);
  addChild(std::move(enemy), Z::kEnemy, Tag::kEnemy)->moveIn();
}

// ---- replacements and the walk ---------------------------------------------------

void MainScene::monsterNextIn(ZtMonsterAttributeType attribute) {
  int tag = Tag::kMonsterBase + static_cast<int>(attribute);
  removeChildByTag(tag);
  auto node = MonsterNode::create(attribute, this);
  if (!node) return;
  engine::Size size = visible();
  node->setPosition(size.width, size.height - kCompanionBelowTop);
  addChild(std::move(node), static_cast<int>(attribute), tag)->moveIn();
}

void MainScene::petNextIn() {
  removeChildByTag(Tag::kPet);
  auto pet = GachaPetNode::create(stripMode(), this);
  if (!pet) return;
  engine::Size size = visible();
  pet->setPosition(size.width, size.height - kPetBelowTop);
  addChild(std::move(pet), Z::kPet, Tag::kPet)->moveIn();
}

void MainScene::startCharaMoveIn(int speed) {
  bgScrollViewSpeed = speed;
  removeChildByTag(Tag::kHpFrame);
  scheduleTimer(MainSceneTimer::kUpdateBgScroll);
}

void MainScene::endCharaMoveIn() {
  unschedule(MainSceneTimer::kUpdateBgScroll);
}

// ---- start, stop, pause ----------------------------------------------------------

namespace {

void removePopups(engine::Node& scene) {
  for (int tag : kStopPopups)
    scene.removeChildByTag(tag);
  scene.removeChildByTag(Tag::kHpFrame);
}

void showBattleWidgets(engine::Node& scene, bool shown) {
  for (int tag : kBattleOnlyWidgets) {
    if (auto* widget = scene.getChildByTag(tag)) widget->setVisible(shown);
  }
}

void sendEveryoneOff(engine::Node& scene) {
  for (FighterNode* fighter : everyFighter(scene))
    fighter->moveOut();
}

}  // namespace

void MainScene::startBattle() {
  arenaAccumulator_ = 0;
  // The arena pace ends with the arena, so that a later stop stays stopped.
  unschedule(MainSceneTimer::kUpdateContest);
  // A stop or pause still under way must not undo the restart later on.
  stopAllActionsByTag(Tag::kBattleAction);
  double s = attackSpeed();
  engine::ActionList steps;
  steps.push_back(engine::Call::create([this, s] {
    if (auto* bg = getChildByTag(Tag::kBackground)) bg->runAction(engine::FadeOut::create(s));
  }));
  steps.push_back(engine::Wait::create(kRestartLeadIn));
  steps.push_back(engine::Call::create([this] {
    // A stop cut short above leaves its frozen popups behind.
    removePopups(*this);
    showBattleWidgets(*this, true);
    battleMode_ = ztBattleModeNormal;
    createChara();
  }));
  runAction(battleSequence(std::move(steps)));
  scheduleTimer(MainSceneTimer::kUpdate);
  scheduleTimer(MainSceneTimer::kUpdateDropMixItem);
}

void MainScene::stopBattle(bool startArena) {
  Sound::stopBgm();
  Sound::stop(ZT_SOUND_TYPE_ALL);
  unschedule(MainSceneTimer::kUpdate);
  unschedule(MainSceneTimer::kUpdateDropMixItem);
  // The arena pace of an earlier fight would bring the fighters back in.
  unschedule(MainSceneTimer::kUpdateContest);
  stopAllActionsByTag(Tag::kBattleAction);
  // A stage clear plays on the hero; left running it would bring the normal
  // battle back in the middle of the stop.
  if (auto* hero = getChildByTag(Tag::kHero)) hero->stopAllActionsByTag(Tag::kBattleAction);
  battleMode_ = ztBattleModeArena;
  if (auto* bg = getChildByTag(Tag::kBackground)) setCascadeOpacityEnabled(bg, true);

  double s = attackSpeed();
  engine::ActionList steps;
  steps.push_back(engine::Wait::create(kStopLeadIn));
  steps.push_back(engine::Call::create([this, s] {
    sendEveryoneOff(*this);
    for (int tag : kStopPopups)
      freezePopup(getChildByTag(tag));
    showBattleWidgets(*this, false);
    if (auto* bg = getChildByTag(Tag::kBackground)) bg->runAction(engine::FadeOut::create(s));
  }));
  // The scene itself draws nothing, so its fade is a pause in the sequence.
  steps.push_back(engine::Wait::create(kStopFade));
  steps.push_back(engine::Call::create([this] { removePopups(*this); }));
  steps.push_back(engine::Wait::create(kStopFade));
  if (startArena) {
    steps.push_back(engine::Call::create([this] {
      createChara();
      scheduleTimer(MainSceneTimer::kUpdateContest);
    }));
  }
  runAction(battleSequence(std::move(steps)));
}

void MainScene::pauseBattle() {
  unschedule(MainSceneTimer::kUpdateContest);
  arenaAccumulator_ = 0;
  stopAllActionsByTag(Tag::kBattleAction);
  battleMode_ = kModePaused;
  for (int tag : kPausePopups) {
    freezePopup(getChildByTag(tag));
    removeChildByTag(tag);
  }
  for (FighterNode* fighter : everyFighter(*this)) {
    fighter->freeze();
    fighter->stopAllActions();
  }
  engine::ActionList steps;
  steps.push_back(engine::Wait::create(kPauseStep));
  steps.push_back(engine::Call::create([this] {
    sendEveryoneOff(*this);
    removeChildByTag(Tag::kHpFrame);
  }));
  steps.push_back(engine::Wait::create(kPauseStep));
  runAction(battleSequence(std::move(steps)));
}
