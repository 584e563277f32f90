// The first recipe step: the player picks up to three pieces from the stock
// for a mix aimed at one mixed item (the target), over the main scene.
//
// Contract:
// - create(target) builds a dimmed cover over the visible area that takes
//   every touch (tag 199), the step's board, the slot strip (tag 203, three
//   slots at x 28, 128, 228, its bottom 175 below the top) and the palette:
//   a vertical scroll view (tag 200, visible width x 217, bottom at y 147)
//   whose content (tag 201) holds one entry per material, then per mixed
//   item, in master order, four to a row, starting at its top. An entry is a
//   frame named with the thing's id holding the thing's button (tag
//   kPaletteButtonTag) and its local stock "×N" (tag 202).
// - The palette keeps its own copy of the stock: choosing a piece lowers the
//   local count and fills the first empty slot; removing a slot gives the
//   piece back. The store is not changed by the steps.
// - Back closes this step; next (with at least one slot filled) opens the
//   second step above this one, once. "ZT_EVENT_MIX_ITEM_CLOSE1" closes this
//   step; its listener lives while the step is on stage.
// - cutShort hands the cut down to the second step and its result.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/ScrollView.h"
#include "mixing/MixItemRecipe.h"
#include "mixing/MixItemRecipeStepLayer.h"

class MixItemRecipeStep2Layer;

class MixItemRecipeStep1Layer2 : public MixItemRecipeStepLayer {
 public:
  static constexpr int kCoverTag = 199;
  static constexpr int kPaletteTag = 200;
  static constexpr int kContentTag = 201;
  static constexpr int kCountTag = 202;
  static constexpr int kSlotStripTag = 203;
  static constexpr int kBackTag = 204;
  static constexpr int kNextTag = 205;
  static constexpr int kPaletteButtonTag = 206;
  static constexpr int kSlotCloseTag = 207;
  static constexpr int kStep2Z = 10;
  static constexpr const char* kCloseEvent = "ZT_EVENT_MIX_ITEM_CLOSE1";

  MixItemRecipeStep1Layer2() : MixItemRecipeStepLayer(kCloseEvent) {}

  static std::unique_ptr<MixItemRecipeStep1Layer2> create(const engine::ValueMap& target);

  // Puts one piece of `id` into the first empty slot (when `put`); false when
  // the palette has no piece of it left or every slot is filled.
  bool addMakeItem(const std::string& id, bool put);
  // Empties slot `slot` and gives its piece of `id` back to the palette.
  void removeMakeItem(int slot, const std::string& id);

  const MixSlots& slots() const { return slots_; }
  const engine::ValueMap& target() const { return target_; }
  // The palette's count of `id`; -1 when the palette has no such thing.
  int localCount(const std::string& id) const;
  engine::ScrollView* palette() const { return palette_; }
  MixItemRecipeStep2Layer* step2() const;

  void cutShort(bool sceneStays);

 private:
  bool init(const engine::ValueMap& target);
  void buildPalette();
  void buildEntry(engine::Node& content, const engine::ValueMap& entry, size_t index, float height);
  void buildFooter();
  void choose(const std::string& id);
  void refreshCount(const std::string& id);
  void next();
  engine::ValueMap* paletteEntry(const std::string& id);
  const engine::ValueMap* paletteEntry(const std::string& id) const;

  engine::ValueMap target_;
  engine::ValueVector paletteEntries_;
  MixSlots slots_;
  engine::ScrollView* palette_ = nullptr;  // children
  engine::Node* strip_ = nullptr;
  engine::Node::Handle step2_;
};
