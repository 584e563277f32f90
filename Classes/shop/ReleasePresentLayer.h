// The release present, offered once on the very first start: page 1 gives
// 100 jewels; page 2 is a treasure-box game of five boxes, one of which (the
// middle one, always) hides 100 jewels more.
//
// Contract:
// - Page 1's single yes button credits 100 jewels once and calls nextPage().
// - nextPage() removes the yes button and shows the five boxes (tags 10001 to
//   10005 from left to right), each taking touches in 64 × 64 points around
//   it. The first touch on a box picks it; every later touch is ignored.
// - The picked box plays its opening once; 0.5 s after the pick its sign
//   ("当たり" for the middle box, with sound 109; "はずれ" otherwise) grows
//   and fades in, then fades out. When the opening ends (playEndCallback)
//   the middle box credits 100 jewels, and the popup closes.
// Drawn at the front order. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "engine/anim/AnimationPlayer.h"
#include "shop/PopupLayer.h"

class ReleasePresentLayer : public PopupLayer {
 public:
  static constexpr int kPresent = 100;
  static constexpr int kPrize = 100;
  static constexpr int kFirstBoxTag = 10001;
  static constexpr int kPrizeBoxTag = 10003;
  static constexpr int kBoxCount = 5;
  static constexpr float kBoxTouchSize = 64.0f;
  static constexpr float kBoxScale = 0.25f;
  static constexpr float kBoxY = 50.0f;
  static constexpr std::array<float, kBoxCount> kBoxX{60, 115, 170, 225, 280};
  static constexpr double kSignDelay = 0.5;
  static constexpr const char* kAnimationSet = "ss_drop";

  static std::unique_ptr<ReleasePresentLayer> create();

  void nextPage();
  // The end of the picked box's opening.
  void playEndCallback(engine::anim::AnimationPlayer& player);

  int page() const { return page_; }
  // The box with that tag (10001 … 10005), or null before page 2.
  engine::anim::AnimationPlayer* box(int tag) const;
  // The tag of the box picked, 0 before a pick.
  int pickedBox() const { return picked_; }

 protected:
  void touchedOutsideButtons(engine::Point point) override;

 private:
  void build();
  void pick(engine::anim::AnimationPlayer& box);
  void showSign(engine::Point at, bool prize);

  int page_ = 1;
  int picked_ = 0;
  bool presentTaken_ = false;
  bool prizeTaken_ = false;
};
