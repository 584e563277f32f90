/*
 * Places one attribute's companion in the battle strip or on the status screen and moves it
 * between its positions. The moves share one pattern: updateChara first, then a walk to a target
 * computed from the visible width and the attribute's row in kLooks. moveChange chains a run off
 * the strip with a delayed request to the delegate for the replacement.
 */
#include "battle/MonsterNode.h"

#include "effects/MonsterData.h"
#include "engine/anim/AnimationPlayer.h"
#include "frame/Common.h"

namespace {

// Where and how large each attribute's companion stands; x offsets are
// added to -w/2 (w the visible width), the status-screen place to -w/2 and
// -h/2 + kStatusY (h the visible height).
struct CompanionLook {
  float scale;
  float inX;      // moveIn: -w/2 + inX
  float inY;      // moveIn
  float rowY;     // moveNext and moveOut keep to this row
  float statusX;  // showStatusScreen
};

// By attribute 1 … 5.
constexpr CompanionLook kLooks[] = {
    {0.22f, 0.0f, 30.0f, -30.0f, 31.0f},    {0.23f, 35.5f, 15.0f, -15.0f, 92.0f},
    {0.25f, 70.0f, 0.0f, 0.0f, 155.0f},     {0.26f, 100.5f, -15.0f, 15.0f, 218.0f},
    {0.27f, 140.0f, -30.0f, 30.0f, 280.0f},
};
constexpr float kNextScale = 0.25f;
constexpr float kNextOffset = -160.0f;  // moveNext: -w + this
constexpr float kStatusY = 186.0f;
constexpr float kStatusScale = 0.2f;
// The replacement is asked for this many S after the companion runs off.
constexpr double kChangePaces = 0.5;
constexpr const char* kStatusMotions[] = {FighterNode::kAttack, FighterNode::kRun,
                                          FighterNode::kWin, FighterNode::kSkill};

const CompanionLook& lookOf(ZtMonsterAttributeType attribute) {
  // Unchecked index: the attribute must be 1 to 5, which the constructor ensures for attribute_.
  return kLooks[attribute - ZtMonsterAttributeType1];
}

bool isAttribute(int attribute) {
  return attribute >= ZtMonsterAttributeType1 && attribute <= ZtMonsterAttributeType5;
}

}  // namespace

std::unique_ptr<MonsterNode> MonsterNode::create(ZtMonsterAttributeType attribute,
                                                 MonsterDelegate* delegate) {
  if (!isAttribute(attribute)) return nullptr;
  engine::ValueMap companion = MonsterData::getInstance().getSelectedMonster(attribute);
  if (companion.empty()) return nullptr;
  return std::make_unique<MonsterNode>(attribute, companion, delegate);
}

// An attribute out of range falls back to 1, so lookOf stays inside the table even when the node
// is not made through create().
MonsterNode::MonsterNode(ZtMonsterAttributeType attribute, const engine::ValueMap& companion,
                         MonsterDelegate* delegate)
    : FighterNode(ztBattleModeNormal),
      attribute_(isAttribute(attribute) ? attribute : ZtMonsterAttributeType1),
      delegate_(delegate),
      displayName_(engine::valueAt(companion, "summons_name").asString()) {
  initFighter(engine::valueAt(companion, "chara_ss_id").asString(), true, lookOf(attribute_).scale,
              false);
}

void MonsterNode::moveIn() {
  updateChara();
  walk({-visibleSize().width / 2 + lookOf(attribute_).inX, lookOf(attribute_).inY}, 1.0,
       [this] { stay(); });
}

void MonsterNode::moveNext() {
  updateChara();
  // All five take this one size here, in place of their own 0.22 to 0.27.
  getPlayer()->setScale(kNextScale);
  walk({-visibleSize().width + kNextOffset, lookOf(attribute_).rowY}, 0.5, nullptr);
}

void MonsterNode::moveOut() {
  updateChara();
  getPlayer()->setFlippedX(true);
  walk({visibleSize().width, lookOf(attribute_).rowY}, 0.5, [this] { stopPlayer(); });
}

void MonsterNode::attack() {
  updateChara();
  playMotion(kAttack, 1);
}

void MonsterNode::moveChange() {
  moveOut();
  callAfter(kChangePaces, [this] {
    // The scene removes this node during the call, so nothing that touches members may follow it.
    // The delegate is null for companions on the status panel.
    if (delegate_) delegate_->monsterNextIn(attribute_);
  });
}

void MonsterNode::showStatusScreen() {
  engine::Size size = visibleSize();
  engine::anim::AnimationPlayer* player = getPlayer();
  // With a visible width of 320, attribute 2 stands at x = -160 + 92 = -68.
  player->setPosition(-size.width / 2 + lookOf(attribute_).statusX, -size.height / 2 + kStatusY);
  player->setFlippedX(false);
  player->setScale(kStatusScale);
  // A pick of 1 gives kAttack and 4 gives kSkill; the bounds must follow the length of
  // kStatusMotions.
  int pick = Common::getInstance().rand(1, 4);
  playMotion(kStatusMotions[pick - 1]);
}
