// The confirmation of a reincarnation: a dimmed window with the picture
// "popup_tensei.png", what a normal and a special reincarnation would pay now,
// the two reincarnation buttons and "btn_no.png".
//
// Contract:
// - While it is shown only the popup reacts: a listener behind its buttons
//   claims and swallows every touch that reaches it, so nothing under the
//   popup is touched. Whatever the scene puts above it stays touchable.
// - At creation and every second on its own timer it shows both amounts
//   ("%d個", the whole crystals of getReincarnation(false) and (true)); both
//   reincarnation buttons are pressable exactly while the reincarnation it
//   was opened for (`special`) would pay at least one crystal.
// - The normal button plays the touch sound, sends
//   "ZT_EVENT_NOMAL_REINCRNATION_INFO_YES" and closes the popup. The special
//   button plays the touch sound; with fewer than 500 jewels it sends
//   "ZT_EVENT_SHOP_MOVE_SHOW" and stays open, else it sends
//   "ZT_EVENT_SPECIAL_REINCRNATION_INFO_YES" and closes. "btn_no.png" closes.
// - Closing removes the popup; its timer and listener die with it.
// Main thread only.
#pragma once

#include <memory>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

class ReincrnationInfoLayer : public engine::Layer {
 public:
  static constexpr const char* kNormalYesEvent = "ZT_EVENT_NOMAL_REINCRNATION_INFO_YES";
  static constexpr const char* kSpecialYesEvent = "ZT_EVENT_SPECIAL_REINCRNATION_INFO_YES";
  static constexpr const char* kShopMoveShowEvent = "ZT_EVENT_SHOP_MOVE_SHOW";
  static constexpr const char* kRefreshTimer = "refresh";
  static constexpr double kRefreshSeconds = 1.0;
  static constexpr double kSpecialGemPrice = 500;

  // Covers the whole visible area; add it above everything it should shut off.
  static std::unique_ptr<ReincrnationInfoLayer> create(bool special);

  bool isSpecial() const { return special_; }
  void refresh();
  void onNormal();
  void onSpecial();
  void close();

  engine::Sprite* popup() const { return popup_; }
  engine::Label* normalAmount() const { return normalAmount_; }
  engine::Label* specialAmount() const { return specialAmount_; }
  engine::MenuItem* normalButton() const { return normalButton_; }
  engine::MenuItem* specialButton() const { return specialButton_; }
  engine::MenuItem* noButton() const { return noButton_; }

 private:
  void build();
  void swallowTouches();

  bool special_ = false;
  // Children.
  engine::Sprite* popup_ = nullptr;
  engine::Label* normalAmount_ = nullptr;
  engine::Label* specialAmount_ = nullptr;
  engine::MenuItem* normalButton_ = nullptr;
  engine::MenuItem* specialButton_ = nullptr;
  engine::MenuItem* noButton_ = nullptr;
};
