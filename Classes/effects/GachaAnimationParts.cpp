/*
 * Supplies the building blocks of the gacha draw animations and settles a draw when it is over.
 * playOnce() starts a player under a node name, and passed() judges the player that a layer later
 * looks up by that name. showResult() builds the badge, the figure and a hidden panel, which
 * showDetails() reveals. GachaDrawEnding keeps the flags restarted_ and finished_, so its steps
 * take effect at most once, whichever layer calls them.
 */
#include "effects/GachaAnimationParts.h"

#include "battle/MainScene.h"
#include "effects/EffectKeys.h"
#include "effects/GachaData.h"
#include "engine/action/Actions.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/Sound.h"

namespace gacha_animation {

namespace {

// The heights are fractions of the visible height, counted from the bottom: at a height of 1000
// the badge stands at 880 and the level-up title comes to rest at 750.
constexpr float kSkipHintHeight = 0.03f;
constexpr float kBadgeHeight = 0.88f;
constexpr float kLevelUpHeight = 0.75f;
constexpr float kLevelUpScale = 1.5f;
constexpr double kLevelUpDrop = 1.0;
constexpr float kDetailHeight = 0.2f;
constexpr float kCharaScale = 0.5f;
// Black with alpha 200 of 255, about 78 percent opaque.
constexpr engine::Rgba kCoverColor{0, 0, 0, 200};

struct RarityRow {
  int star;
  const char* ball;
  const char* opening;
  int sound;
};

// Rarity 5 shares the rarity-4 ball; 6 has the fifth.
constexpr RarityRow kRarities[] = {
    {1, "ss_gacha/ball1", "ss_gacha/ball1_open", ZT_SOUND_SE_GACHA_GET_1},
    {2, "ss_gacha/ball2", "ss_gacha/ball2_open", ZT_SOUND_SE_GACHA_GET_2},
    {3, "ss_gacha/ball3", "ss_gacha/ball3_open", ZT_SOUND_SE_GACHA_GET_3},
    {4, "ss_gacha/ball4", "ss_gacha/ball4_open", ZT_SOUND_SE_GACHA_GET_4},
    {5, "ss_gacha/ball4", "ss_gacha/ball4_open", ZT_SOUND_SE_GACHA_GET_5},
    {6, "ss_gacha/ball5", "ss_gacha/ball5_open", ZT_SOUND_SE_GACHA_GET_6},
};

void addFigure(engine::Node& parent, const std::string& animationId) {
  // The detour through a number drops leading zeros: "007" gives "chara7". Text that does not
  // begin with a number gives "chara0".
  const std::string set = "chara" + std::to_string(std::atoi(animationId.c_str()));
  // A missing file is logged by the library; the player then shows nothing.
  engine::anim::AnimationLibrary::getInstance().add(
      set, Common::getInstance().stringReplace("ss/%s/%s.ssbp", "%s", set));
  auto player = engine::anim::AnimationPlayer::create(set);
  player->setScale(kCharaScale);
  player->setPosition(centre());
  player->setName(kChara);
  const std::string stay = set + "/stay";
  // The win plays once and its end starts the stay, where a count of 0 means looping. The name is
  // captured by value because the callback runs after this function has returned.
  player->setEndCallback([stay](engine::anim::AnimationPlayer& figure) { figure.play(stay, 0); });
  player->play(set + "/win", 1);
  parent.addChild(std::move(player));
}

void dropLevelUp(engine::Node& parent) {
  const engine::Size size = visibleSize();
  auto title = engine::Sprite::create(kLevelUpImage);
  title->setScale(kLevelUpScale);
  // Starts above the top edge: with a visible height of 1000 and a title 100 high, it falls from
  // 1100 to 750.
  title->setPosition(size.width / 2, size.height + title->getContentSize().height);
  title->setName(kLevelUp);
  // The actions run in order, so the sound comes when the bounce has ended, not when the fall
  // begins.
  title->runAction(engine::Sequence::create(
      engine::BounceOut::create(engine::MoveTo::create(
          kLevelUpDrop, engine::Point(size.width / 2, size.height * kLevelUpHeight))),
      engine::Call::create([] { Sound::play(ZT_SOUND_SE_LEVELUP); })));
  parent.addChild(std::move(title));
}

}  // namespace

RarityLook rarityLook(int star) {
  for (const RarityRow& row : kRarities) {
    if (row.star == star) return {row.ball, row.opening, row.sound};
  }
  // A star such as 0 or 7 ends here; showResult() tests for sound 0 before playing.
  return {};
}

engine::Size visibleSize() {
  return engine::SceneRunner::getInstance().designSize();
}

engine::Point centre() {
  const engine::Size size = visibleSize();
  return {size.width / 2, size.height / 2};
}

std::unique_ptr<engine::Node> makeTouchCover(std::function<void()> onTap) {
  // Dimmed, so the draw stands out from the battle and the list below it.
  const engine::Size size = visibleSize();
  auto cover = engine::ColorLayer::create(kCoverColor, size.width, size.height);
  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  // The press only claims the touch; the tap counts at the release.
  listener->onPress = [](const engine::Touch&) { return true; };
  listener->onRelease = [onTap = std::move(onTap)](const engine::Touch&) {
    if (onTap) onTap();
  };
  // The list below must not scroll while the draw is shown.
  listener->onWheel = [](engine::Point, float) { return true; };
  // Moving the unique_ptr out to the caller does not change the node's address, so the listener
  // stays tied to the right cover.
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, cover.get());
  return cover;
}

engine::anim::AnimationPlayer* playOnce(engine::Node& parent, const EffectFile& file,
                                        const std::string& animation, const char* name,
                                        engine::Point at, std::function<void()> onEnd) {
  // A data set name alone does not identify a file: kSingleBall and kElevenBall share one but
  // differ in path. Registration comes first, since create() is given only the name.
  engine::anim::AnimationLibrary::getInstance().add(file.dataSet, file.path);
  auto player = engine::anim::AnimationPlayer::create(file.dataSet);
  player->setStep(kStep);
  player->setScale(kScale);
  player->setPosition(at);
  player->setName(name);
  // Calling an empty std::function would throw, so a player without onEnd gets no callback at all.
  // It is set before play() so that it is in place when the animation starts.
  if (onEnd)
    player->setEndCallback([onEnd = std::move(onEnd)](engine::anim::AnimationPlayer&) { onEnd(); });
  player->play(animation, 1);
  return parent.addChild(std::move(player));
}

bool passed(const engine::anim::AnimationPlayer* player, int frame) {
  // The null test must come first, as the others dereference the player. The frame itself does not
  // count as passed: for 300, the wait ends at 301. At a step of 1.5 a player can jump over a
  // frame, so a test for equality could miss it.
  return !player || !player->isPlaying() || player->getCurrentFrame() > frame;
}

void replaceSkipHint(engine::Node& parent) {
  parent.removeChildByName(kSkipHint);
  const engine::Size size = visibleSize();
  auto hint = engine::Sprite::create(kSkipImage);
  hint->setPosition(size.width / 2, size.height * kSkipHintHeight);
  hint->setName(kSkipHint);
  parent.addChild(std::move(hint));
}

void addBackground(engine::Node& parent) {
  auto background = engine::Sprite::create(kBackgroundImage);
  background->setPosition(centre());
  background->setName(kBackground);
  parent.addChild(std::move(background));
}

ResultView resultOf(const engine::ValueMap& pet) {
  ResultView view;
  view.animationId = engine::valueAt(pet, "chara_ss_id").asString();
  view.star = engine::valueAt(pet, "gacha_star").asInt();
  // This is the level in the given entry, so the entry must be read after the draw has raised it.
  view.level = engine::valueAt(pet, effect_keys::kLevel).asInt();
  view.card = gacha_card::fromEntry(pet);
  return view;
}

void showResult(engine::Node& parent, const ResultView& view) {
  const RarityLook look = rarityLook(view.star);
  if (look.sound != 0) Sound::play(look.sound);
  const engine::Size size = visibleSize();

  // A star of 4 gives "gacha/rare4.png".
  auto badge = engine::Sprite::create(
      Common::getInstance().stringReplace("gacha/rare%d.png", "%d", std::to_string(view.star)));
  badge->setPosition(size.width / 2, size.height * kBadgeHeight);
  badge->setName(kBadge);
  parent.addChild(std::move(badge));

  addFigure(parent, view.animationId);

  auto panel = gacha_card::makeBoard(view.card);
  const engine::Size board = panel->getContentSize();
  // The position is the panel's lower left corner, so half its size is taken off to centre it: a
  // 400 by 200 board on a 1000 by 1000 area goes to 300, 100.
  panel->setPosition(size.width / 2 - board.width / 2,
                     size.height * kDetailHeight - board.height / 2);
  panel->setName(kDetail);
  // Built now but hidden, so showDetails() needs no pet data, only the node's name.
  panel->setVisible(false);
  parent.addChild(std::move(panel));

  // Level 1 is a first draw; from 2 on the pet was already owned.
  if (view.level > 1) dropLevelUp(parent);
}

void showDetails(engine::Node& parent) {
  if (engine::Node* panel = parent.getChildByName(kDetail)) panel->setVisible(true);
}

}  // namespace gacha_animation

void GachaDrawEnding::restartBattle() {
  if (restarted_) return;
  // Set before the event goes out, so a handler that calls back into this method finds the work
  // done.
  restarted_ = true;
  Sound::stopBgm();
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kBattleRestart);
}

void GachaDrawEnding::finish() {
  if (finished_) return;
  finished_ = true;
  // The pet change is sent before the reload, and only if this call made the choice; a pet chosen
  // earlier stays. The battle is not restarted here, so callers do that beforehand.
  if (chooseWhenNone()) engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangePet);
  engine::EventDispatcher::getInstance().send(kReloadEvent);
}

void GachaDrawEnding::cutShort(bool sceneStays) {
  // Shares finished_ with finish(): whichever runs first settles the draw, and the other does
  // nothing.
  if (finished_) return;
  finished_ = true;
  const bool chosen = chooseWhenNone();
  if (!sceneStays) {
    // Music other than the gacha track keeps playing.
    if (Sound::getNowPlaying() == ZT_SOUND_BGM_GACHA) Sound::stopBgm();
    return;
  }
  if (chosen) engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangePet);
  // Does nothing if the detail panel had already restarted the battle, as restarted_ is then set.
  restartBattle();
}

bool GachaDrawEnding::chooseWhenNone() {
  GachaData& gacha = GachaData::getInstance();
  // chageGacha() toggles the selection, so it is called only while no pet is selected; otherwise
  // it could undo a choice.
  if (petId_.empty() || !gacha.getSelectedGacha().empty()) return false;
  gacha.chageGacha(petId_);
  return true;
}
