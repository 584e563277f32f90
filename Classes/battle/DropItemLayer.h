// The strip of dropped mixing materials on the battle field, which the
// player taps to collect.
//
// Contract:
// - The layer is 115 × 30 points with one inner node of the same size
//   (tag kInnerTag) holding up to ten material sprites. A sprite's tag is its
//   drop slot 0 … 9 and its place the slot's entry of dropPositions, whatever
//   the other slots hold; its tag becomes −1 while it is being collected.
// - Which material lies in which slot is MixItemData's drop frames: the
//   layer shows what they hold when it is made, and addDropItem records a new
//   drop there. A slot number outside 0 … 9 or a material the store does not
//   know is one log line and changes nothing.
// - A touch that begins inside the inner node collects the first material
//   (by slot) under it. Collecting shakes and shrinks the sprite (sounds 131,
//   then 111), then adds the material to the stock (addMixItem), clears its
//   slot and removes the sprite; a second tap meanwhile does nothing. A layer
//   taken away mid-collection leaves the material in its slot, so nothing
//   is lost: the next layer shows it again.
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/scene/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class DropItemLayer : public engine::Layer {
 public:
  static constexpr int kInnerTag = 100000000;
  static constexpr int kCollectingTag = -1;
  static constexpr engine::Size kSize{115.0f, 30.0f};
  // Two staggered rows, in the inner node's space.
  static constexpr std::array<engine::Point, 10> dropPositions{{{20, 20},
                                                                {10, 10},
                                                                {40, 20},
                                                                {30, 10},
                                                                {60, 20},
                                                                {50, 10},
                                                                {80, 20},
                                                                {70, 10},
                                                                {100, 20},
                                                                {90, 10}}};

  static std::unique_ptr<DropItemLayer> create();

  // Records the material in the slot and shows it there.
  void addDropItem(int slot, const std::string& itemId);
  // Collects the material of the slot; nothing when the slot shows none (or
  // its material is already being collected).
  void removeAnimation(int slot);

  engine::Node* inner() const { return inner_; }
  // The sprite of a slot, or null.
  engine::Sprite* slotSprite(int slot) const;

 private:
  void init();
  // Shows a material in a slot without recording it; false when unknown.
  bool showDropItem(int slot, const std::string& itemId);
  bool onPress(engine::Point location);

  engine::Node* inner_ = nullptr;  // a child
};
