// The second recipe step: the player picks one of the four mixing methods
// for the chosen pieces and starts the mix.
//
// Contract:
// - create(target, slots) builds a cover that takes every touch (tag 1000),
//   the step's board, the strip of chosen pieces (tag 1003) and the four
//   method toggles (items 1 … 4) in two centred rows (tag 1001: methods 1, 2;
//   tag 1002: methods 3, 4). Method 1 starts selected.
// - Back closes this step (the first step stays with its slots). Start sends
//   "ZT_EVENT_BATTLE_STOP" and puts the mixing result above this step, once.
//   "ZT_EVENT_MIX_ITEM_CLOSE2" closes this step; its listener lives while the
//   step is on stage.
// - cutShort hands the cut down to the result, when one is showing.
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/MenuItem.h"
#include "mixing/MixItemRecipe.h"
#include "mixing/MixItemRecipeStepLayer.h"

class MixItemRecipeResultLayer;

class MixItemRecipeStep2Layer : public MixItemRecipeStepLayer {
 public:
  static constexpr int kCoverTag = 1000;
  static constexpr int kUpperRowTag = 1001;
  static constexpr int kLowerRowTag = 1002;
  static constexpr int kSlotStripTag = 1003;
  static constexpr int kBackTag = 1005;
  static constexpr int kStartTag = 1006;
  static constexpr int kResultZ = 10;
  static constexpr const char* kCloseEvent = "ZT_EVENT_MIX_ITEM_CLOSE2";

  MixItemRecipeStep2Layer() : MixItemRecipeStepLayer(kCloseEvent) {}
  static constexpr const char* kBattleStopEvent = "ZT_EVENT_BATTLE_STOP";

  static std::unique_ptr<MixItemRecipeStep2Layer> create(const engine::ValueMap& target,
                                                         const MixSlots& slots);

  // The toggle of a method was touched: it alone is selected.
  void toggleMenu(engine::MenuItem* item);
  int method() const { return method_; }
  const MixSlots& slots() const { return slots_; }
  // The toggle of method 1 … 4; null for another number.
  engine::ToggleItem* toggle(int method) const;
  MixItemRecipeResultLayer* result() const;

  void cutShort(bool sceneStays);

 private:
  void init(const engine::ValueMap& target, const MixSlots& slots);
  void buildToggles();
  void buildFooter();
  void start();

  engine::ValueMap target_;
  MixSlots slots_;
  int method_ = ztMixItemMethod1;
  engine::Node::Handle result_;
};
