// The arena screen's preview: the current round's opponent facing the
// player's party, with the round's hit-point bar and number.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "arena/ArenaData.h"
#include "arena/BattleListLayer.h"
#include "effects/GachaData.h"
#include "effects/MonsterData.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "state/AppData.h"

namespace {

// The preview strip is placed from the screen's centre: with a design height of 480 its bottom
// lies at y = -240 + 200 = -40 and its height is 240 - 145 = 95.
constexpr float kPreviewBottom = 200.0f;  // y = -H/2 + this
constexpr float kPreviewTrim = 145.0f;    // height = H/2 - this
constexpr engine::Point kHpBarAt{35.0f, 1.0f};
constexpr engine::Point kRoundAt{67.0f, 19.0f};
constexpr float kRoundSize = 9.0f;
constexpr engine::Point kEnemyAt{60.0f, 80.0f};
// Every figure stands at the opponent's scale, so the party fits the strip.
constexpr float kFigureScale = 0.25f;
// Companions are looked up as ZtMonsterAttributeType1 + i, so the five attribute types must stay
// consecutive.
constexpr int kPartySize = 5;
constexpr int kSupportSet = 1200;

// A sprite-animation id that is a whole number, or -1.
int animationId(const std::string& text) {
  // Without this check an empty text would pass as id 0, because strtol then stops at once on the
  // terminator.
  if (text.empty()) return -1;
  char* end = nullptr;
  const long id = std::strtol(text.c_str(), &end, 10);
  // The whole text must be used up: "120" gives 120, while "12a" stops at 'a' and gives -1, as do
  // "-3" and "1000000".
  return (*end == '\0' && id >= 0 && id < 1000000) ? static_cast<int>(id) : -1;
}

// One figure of set "chara<id>" standing ("%s/stay"); a missing file is
// logged by the library and the figure then shows nothing.
engine::anim::AnimationPlayer* addFigure(engine::Node& preview, int id, engine::Point at,
                                         int order) {
  const std::string set = "chara" + std::to_string(id);
  engine::anim::AnimationLibrary& library = engine::anim::AnimationLibrary::getInstance();
  // A set is added only while the library does not hold it, so redrawing the preview does not add
  // it again.
  if (!library.hasData(set))
    library.add(set, Common::getInstance().stringReplace("ss/%s/%s.ssbp", "%s", set));
  auto player = engine::anim::AnimationPlayer::create(set);
  player->setPosition(at);
  player->setScale(kFigureScale);
  player->play(set + "/stay", 0);
  return preview.addChild(std::move(player), order);
}

// Takes the id as the text found in the data and skips the figure when it is unusable. The warning
// appears once per `who` while the program runs, so repeated redraws do not flood the log; the
// companions share one name, so only the first bad one is logged.
void addFigure(engine::Node& preview, const std::string& idText, const char* who, engine::Point at,
               int order) {
  const int id = animationId(idText);
  if (id < 0) {
    static std::set<std::string> reported;
    if (reported.insert(who).second)
      engine::logWarning(std::string("arena preview: ") + who + " has no usable animation id '" +
                         idText + "'; it is not shown");
    return;
  }
  addFigure(preview, id, at, order);
}

// The current round's remaining share of its hit points, 0 to 1.
float remainingShare() {
  ArenaData& arena = ArenaData::getInstance();
  if (!arena.hasCurrentRound()) return 0.0f;
  const engine::ValueMap& enemy = arena.getNowEmeny();
  const double hp = Bigint(engine::valueAt(enemy, "enemy_hp").asString()).toDouble();
  const double dealt = Bigint(engine::valueAt(enemy, "attack_point").asString()).toDouble();
  // Tests hp before the division, and the negated form also catches a value that is not a number.
  // With 1000 hit points and 250 dealt the share is 0.75; with 1000 or more dealt it is 0.
  if (!(hp > 0.0) || dealt >= hp) return 0.0f;
  return static_cast<float>((hp - dealt) / hp);
}

}  // namespace

// Rebuilds the whole preview on each call, taking the old one off by its tag first so that two
// never overlap. Figures use orders 0 to 8, the bar 9 and the round number 10, which keeps both
// readable in front of the figures.
void BattleListLayer::showBattleInfo() {
  removeChildByTag(kPreviewTag);
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  auto preview = engine::Node::create();
  preview->setContentSize(engine::Size(visible.width, visible.height / 2 - kPreviewTrim));
  preview->setAnchorPoint(engine::Point(0.0f, 0.0f));
  preview->setPosition(-visible.width / 2, -visible.height / 2 + kPreviewBottom);
  engine::Node* shown = addChild(std::move(preview), 1, kPreviewTag);
  addPreviewHpBar(*shown);
  // In UTF-8 the three characters take 9 bytes and an int at most 11, so with the terminator 21 of
  // the 32 bytes are used.
  char round[32];
  std::snprintf(round, sizeof round, "第%d回戦", ArenaData::getInstance().getCurrentArenaRound());
  auto label = game_label::make(round, kRoundSize, game_label::kHighlight);
  label->setPosition(kRoundAt);
  shown->addChild(std::move(label), 10, kPreviewRoundTag);
  addPreviewFigures(*shown);
}

// Bar and frame are children of the back picture, so its order 9 lifts all three above the
// figures.
void BattleListLayer::addPreviewHpBar(engine::Node& preview) {
  auto back = engine::Sprite::create("bar_hp_frame_back.png");
  back->setAnchorPoint(engine::Point(0.0f, 0.0f));
  back->setPosition(kHpBarAt);
  auto bar = engine::Sprite::create("bar_hp.png");
  bar->setAnchorPoint(engine::Point(0.0f, 0.0f));
  // The anchor at the left edge makes the bar shrink towards the left; a share of 0.75 leaves its
  // right quarter uncovered.
  bar->setScaleX(remainingShare());
  back->addChild(std::move(bar), 0, kPreviewHpTag);
  auto frame = engine::Sprite::create("bar_hp_frame.png");
  frame->setAnchorPoint(engine::Point(0.0f, 0.0f));
  back->addChild(std::move(frame), 1);
  preview.addChild(std::move(back), 9);
}

void BattleListLayer::addPreviewFigures(engine::Node& preview) const {
  ArenaData& arena = ArenaData::getInstance();
  // Once the ladder is done there is no opponent to show.
  if (arena.hasCurrentRound()) {
    const std::string id = engine::valueAt(arena.getNowEmeny(), "enemy_ss_id").asString();
    // The id is parsed here because only the overload taking a number returns the player, which is
    // needed to turn the opponent round. A bad id goes to the other overload just for its log
    // line.
    const int enemy = animationId(id);
    if (enemy >= 0) {
      addFigure(preview, enemy, kEnemyAt, 0)->setFlippedX(true);
    } else {
      addFigure(preview, id, "the opponent", kEnemyAt, 0);
    }
  }
  for (int i = 0; i < kPartySize; ++i) {
    const engine::ValueMap companion = MonsterData::getInstance().getSelectedMonster(
        static_cast<ZtMonsterAttributeType>(ZtMonsterAttributeType1 + i));
    // An empty slot keeps its gap, since position and order follow i: slot 0 stands at (130, 120),
    // slot 4 at (270, 40), and lower figures are drawn in front.
    if (companion.empty()) continue;
    const float fi = static_cast<float>(i);
    addFigure(preview, engine::valueAt(companion, "chara_ss_id").asString(), "a companion",
              engine::Point(130.0f + 35.0f * fi, 120.0f - 20.0f * fi), i);
  }
  // These figures are placed from the strip's middle, so they move with the design width, unlike
  // the companions' fixed positions.
  const float w = preview.getContentSize().width;
  addFigure(preview, kSupportSet, engine::Point(w / 2 + 120.0f, 75.0f), 3);
  const engine::ValueMap hero = AppData::getInstance().getArenaCharaData();
  addFigure(preview, engine::valueAt(hero, "chara_ss_id").asString(), "the arena hero",
            engine::Point(w / 2 - 35.0f, 65.0f), 7);
  // An empty map leaves the pet out without a log line; an unusable id in a filled map is logged.
  const engine::ValueMap pet = GachaData::getInstance().getSelectedGacha();
  if (!pet.empty())
    addFigure(preview, engine::valueAt(pet, "chara_ss_id").asString(), "the gacha pet",
              engine::Point(w / 2 - 5.0f, 35.0f), 8);
}

// Looks at direct children only, which is where addFigure puts each player; the cast passes over
// the bar and the round label.
void BattleListLayer::stopPreview(engine::Node& preview) {
  for (const auto& child : preview.getChildren()) {
    if (auto* player = dynamic_cast<engine::anim::AnimationPlayer*>(child.get())) player->stop();
  }
}
