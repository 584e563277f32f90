// The mixing result: the last step of a mix, over the recipe steps. It
// decides what the chosen pieces and method make, changes the stock, and
// plays the mixing animation with a success or failure ending; on success
// it shows the made item with its sale price and a sell button.
//
// Contract:
// - create(method, target, slots) does the whole mix at once: the recipe
//   test, one piece used per filled slot whether or not the mix succeeds, the
//   made item added on success, all in one write; then the animation starts
//   (9.5 s). A cover takes every touch meanwhile.
// - At the end of the animation the back button shows and
//   "ZT_EVENT_BATTLE_RESTART", then "ZT_EVENT_MIX_ITEM_LIST_RELOAD", are sent.
//   Back removes the layer and sends "ZT_EVENT_MIX_ITEM_CLOSE1" and
//   "ZT_EVENT_MIX_ITEM_CLOSE2".
// - Sell (after a success) sells one piece of the made item and refreshes its
//   count; the button is disabled once none is left.
// - cutShort ends an animation still running without touching the stock
//   again; the battle is given back (the restart event) when the scene stays.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "mixing/MixItemRecipe.h"

class MixItemRecipeResultLayer : public engine::Layer {
 public:
  static constexpr int kCoverTag = 1000;
  static constexpr int kMethodPictureTag = 1002;
  static constexpr int kInfoBoardTag = 1004;
  static constexpr int kFooterTag = 1005;
  static constexpr int kBackTag = 1006;
  static constexpr int kSellTag = 1007;
  static constexpr int kCountTag = 1008;
  static constexpr int kMadePictureTag = 1009;
  static constexpr int kEndingTag = 1010;
  static constexpr int kPieceTag = 1100;  // + slot index
  static constexpr int kAnimationAction = 1011;
  static constexpr double kAnimationSeconds = 9.5;
  static constexpr const char* kBattleRestartEvent = "ZT_EVENT_BATTLE_RESTART";
  static constexpr const char* kReloadEvent = "ZT_EVENT_MIX_ITEM_LIST_RELOAD";
  static constexpr const char* kClose1Event = "ZT_EVENT_MIX_ITEM_CLOSE1";
  static constexpr const char* kClose2Event = "ZT_EVENT_MIX_ITEM_CLOSE2";

  static std::unique_ptr<MixItemRecipeResultLayer> create(int method,
                                                          const engine::ValueMap& target,
                                                          const MixSlots& slots);

  bool success() const { return success_; }
  bool ended() const { return ended_; }
  const engine::ValueMap& target() const { return target_; }

  // Runs the recipe test; on a match the matched entry becomes the target.
  bool isAllItemMatch();
  void makeItem(bool success);
  void setCreatedItem();

  void cutShort(bool sceneStays);

 private:
  void init(int method, const engine::ValueMap& target, const MixSlots& slots);
  void buildScreen();
  void bringPieces();
  void jumpMethod();
  void growMethod();
  void showEnding();
  void finish();
  void sell();
  void back();

  int method_ = ztMixItemMethod1;
  MixSlots slots_;
  engine::ValueMap target_;
  bool success_ = false;
  bool ended_ = false;
  engine::Sprite* methodPicture_ = nullptr;  // children
  engine::Node* footer_ = nullptr;
  engine::Button* sell_ = nullptr;
  engine::Label* count_ = nullptr;
};
