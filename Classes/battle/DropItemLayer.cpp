/*
 * Keeps the sprites on the strip in step with the drop frames in MixItemData. On creation, init
 * shows what the store already holds; later drops come through addDropItem, which shows the sprite
 * first and then records it. A press is turned into a slot number by onPress and handed to
 * removeAnimation, which plays the collecting motion and changes the store only at its end. The
 * slot number ties it all together: it is the sprite's tag, its draw order, the index of its place
 * and the key into the store.
 */
#include "battle/DropItemLayer.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/event/TouchDispatcher.h"
#include "frame/Sound.h"
#include "mixing/MixItemData.h"

namespace {
constexpr float kStartScale = 0.05f;
constexpr float kRestScale = 0.125f;
constexpr float kPulseScale = 0.15f;
constexpr double kGrowSeconds = 1.0;
constexpr double kPulseSeconds = 0.5;
constexpr float kShakeDistance = 4.0f;
constexpr unsigned kShakes = 3;
constexpr unsigned kShrinks = 5;
constexpr double kMoveSeconds = 0.1;

bool isSlot(int slot) {
  return slot >= 0 && slot < static_cast<int>(DropItemLayer::dropPositions.size());
}

// Grows the new material in, then lets it pulse until it is collected.
std::unique_ptr<engine::Action> appearAndPulse() {
  return engine::Sequence::create(
      engine::ScaleTo::create(kGrowSeconds, kRestScale),
      engine::CallWithNode::create([](engine::Node* node) {
        // The pulse has no end, so it runs as an action of its own, started once the growth is
        // over; removeAnimation stops it with stopAllActions.
        node->runAction(engine::Forever::create(
            engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, kPulseScale),
                                     engine::ScaleTo::create(kPulseSeconds, kRestScale))));
      }));
}
}  // namespace

std::unique_ptr<DropItemLayer> DropItemLayer::create() {
  auto layer = std::make_unique<DropItemLayer>();
  layer->init();
  return layer;
}

void DropItemLayer::init() {
  setContentSize(kSize);
  auto inner = engine::Node::create();
  inner->setContentSize(kSize);
  inner->setAnchorPoint(engine::Point(0.0f, 0.0f));
  inner->setPosition(getPosition());
  inner_ = addChild(std::move(inner), 0, kInnerTag);

  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  listener->onPress = [this](const engine::Touch& touch) { return onPress(touch.location); };
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, inner_);

  const engine::ValueVector& frames = MixItemData::getInstance().getDropFrameList();
  // Stops at the shorter of the stored list and the ten slots. An empty id marks a free slot, and
  // showDropItem is used because these materials are already recorded.
  for (int slot = 0; slot < static_cast<int>(frames.size()) && isSlot(slot); ++slot) {
    const std::string id = frames[static_cast<size_t>(slot)].asString();
    if (!id.empty()) showDropItem(slot, id);
  }
}

// A material being collected carries the tag −1, so its slot gives null here although the sprite
// is still on screen.
engine::Sprite* DropItemLayer::slotSprite(int slot) const {
  if (!isSlot(slot)) return nullptr;
  return dynamic_cast<engine::Sprite*>(inner_->getChildByTag(slot));
}

void DropItemLayer::addDropItem(int slot, const std::string& itemId) {
  // Showing comes first because it checks the slot and the material; a refused drop never reaches
  // the store.
  if (!showDropItem(slot, itemId)) return;
  MixItemData::getInstance().setDropFrameItem(slot, itemId);
}

// Both checks come before the old sprite is removed, so a refused call leaves the slot's picture
// untouched.
bool DropItemLayer::showDropItem(int slot, const std::string& itemId) {
  if (!isSlot(slot)) {
    engine::logWarning("drop slot " + std::to_string(slot) + " does not exist");
    return false;
  }
  const engine::ValueMap* material = MixItemData::getInstance().getMixItem(itemId);
  if (!material) {
    engine::logWarning("dropped material \"" + itemId + "\" is not in the mix store");
    return false;
  }
  // A slot shows one material.
  if (engine::Node* previous = inner_->getChildByTag(slot)) previous->removeFromParent();
  const std::string image = engine::valueAt(*material, "item_img").asString();
  auto sprite = engine::Sprite::create("mixmaterial/" + image + ".png");
  sprite->setPosition(dropPositions[static_cast<size_t>(slot)]);
  sprite->setScale(kStartScale);
  sprite->runAction(appearAndPulse());
  inner_->addChild(std::move(sprite), slot, slot);
  return true;
}

bool DropItemLayer::onPress(engine::Point location) {
  // Sprite bounds are in the inner node's space, so the touch is converted once and then compared
  // with each slot in turn. Where two sprites overlap, the lower slot number wins.
  const engine::Point local = inner_->toLocal(location);
  const engine::Size size = inner_->getContentSize();
  if (!engine::Rect(0, 0, size.width, size.height).contains(local)) return false;
  for (int slot = 0; isSlot(slot); ++slot) {
    engine::Node* sprite = inner_->getChildByTag(slot);
    if (sprite && sprite->bounds().contains(local)) {
      removeAnimation(slot);
      return true;
    }
  }
  return false;
}

void DropItemLayer::removeAnimation(int slot) {
  engine::Sprite* sprite = slotSprite(slot);
  if (!sprite) return;
  // Changing the tag takes the sprite out of every lookup by slot, which is why a second tap finds
  // nothing to collect.
  sprite->setTag(kCollectingTag);
  Sound::play(ZT_SOUND_SE_MOW);
  // Ends the growth or the pulse, which would otherwise keep setting the scale while the shrink
  // below works on it.
  sprite->stopAllActions();
  // Taken before the shake so that MoveTo can put the sprite back exactly, whatever small offset
  // the relative moves leave.
  const engine::Point home = sprite->getPosition();
  auto shake = engine::Sequence::create(
      engine::MoveBy::create(kMoveSeconds, engine::Point(kShakeDistance, 0)),
      engine::MoveBy::create(kMoveSeconds, engine::Point(-kShakeDistance, 0)));
  // Three shakes of 0.2 s and five halvings of 0.1 s take 1.1 s in all, and leave the sprite at
  // 1/32 of the scale it had when tapped.
  sprite->runAction(engine::Sequence::create(
      engine::Repeat::create(std::move(shake), kShakes), engine::MoveTo::create(0.0, home),
      engine::Repeat::create(engine::ScaleBy::create(kMoveSeconds, 0.5f), kShrinks),
      engine::Call::create([slot] {
        Sound::play(ZT_SOUND_SE_COINGETFIN);
        MixItemData& store = MixItemData::getInstance();
        // The id is read from the slot, so the stock must be filled before the slot is reset. The
        // callback captures only the slot number and needs nothing from the layer.
        store.addMixItem(store.getDropFrameItemId(slot));
        store.resetDropFrameItem(slot);
      }),
      engine::RemoveSelf::create()));
}
