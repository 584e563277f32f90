/*
 * Moves the chosen pet through the battle strip by sliding its player sideways, every distance
 * measured from the visible width. Each movement and the attack first call updateChara(), since
 * walk() and callAfter() turn their paces into seconds with the interval it reads.
 */
#include "battle/GachaPetNode.h"

#include "effects/GachaData.h"
#include "engine/anim/AnimationPlayer.h"

namespace {

constexpr float kScale = 0.25f;
constexpr float kNextOffset = -60.0f;  // moveNext: -w + this, w the visible width
// The replacement is asked for this many S after the pet runs off.
constexpr double kChangePaces = 0.5;

}  // namespace

std::unique_ptr<GachaPetNode> GachaPetNode::create(ztBattleMode mode, GachaPetDelegate* delegate) {
  engine::ValueMap pet = GachaData::getInstance().getSelectedGacha();
  if (pet.empty()) return nullptr;
  return std::make_unique<GachaPetNode>(mode, pet, delegate);
}

GachaPetNode::GachaPetNode(ztBattleMode mode, const engine::ValueMap& pet,
                           GachaPetDelegate* delegate)
    : FighterNode(mode), delegate_(delegate) {
  initFighter(engine::valueAt(pet, "chara_ss_id").asString(), true, kScale, false);
  startFootsteps();
}

void GachaPetNode::moveIn() {
  updateChara();
  walk({-visibleSize().width / 2, 0.0f}, 1.0, [this] { stay(); });
}

// With a visible width of 320 the pet ends at x = -320 - 60 = -380.
void GachaPetNode::moveNext() {
  updateChara();
  walk({-visibleSize().width + kNextOffset, 0.0f}, 0.5, [this] { stay(); });
}

void GachaPetNode::moveOut() {
  updateChara();
  getPlayer()->setFlippedX(true);
  walk({visibleSize().width, 0.0f}, 0.5, [this] { stopPlayer(); });
}

void GachaPetNode::attack() {
  updateChara();
  playMotion(kAttack, 1);
}

// moveOut() has just read S again, so the walk and the delayed call both last 0.5 × S. The
// delegate may be null; then the pet only runs off.
void GachaPetNode::moveChange() {
  moveOut();
  callAfter(kChangePaces, [this] {
    if (delegate_) delegate_->petNextIn();
  });
}
