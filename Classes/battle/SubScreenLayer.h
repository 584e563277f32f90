// The base of every list screen that opens over the lower part of the main
// scene (one at a time, through MainScene::selectedMenu).
//
// Contract:
// - initSubScreen(tag) makes the screen the one of that sub-screen tag
//   (500 … 512): the frame "bord_bg.png" showing the page's frame image
//   (subScreenFrameImage), "bord_bar.png" over it, both centred on the
//   screen's origin; the content size is the bar's; the screen sits at
//   (w/2 + origin x, bar height / 2 + 100), z 1. A tag outside the table is
//   refused (false, one log line) so the caller drops the screen. A missing
//   image draws nothing (its file is logged once).
// - While the screen is on stage it hears "ZT_EVENT_REUNCARNATION": a
//   reincarnation stops its per-frame update (reincarnationStarted, which a
//   screen may extend to close or refresh itself).
// - On exit it stops its per-frame update and removes its own listeners of
//   "ZT_EVENT_REUNCARNATION" (no other screen's); entering again listens
//   again, once.
// Main thread only.
#pragma once

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class SubScreenLayer : public engine::Layer {
 public:
  static constexpr const char* kReincarnationEvent = "ZT_EVENT_REUNCARNATION";
  static constexpr float kAboveTabBar = 100.0f;

  ~SubScreenLayer() override;

  bool initSubScreen(int tag);

  void onEnter() override;
  void onExit() override;

  engine::Sprite* frame() const { return frame_; }
  engine::Sprite* bar() const { return bar_; }

 protected:
  // A reincarnation has begun; the base stops the per-frame update.
  virtual void reincarnationStarted();
  // In onExit: whether the screen alone is leaving (another page was opened),
  // not the whole scene with it.
  bool closedAlone() const;

 private:
  void stopListening();

  engine::Sprite* frame_ = nullptr;  // children
  engine::Sprite* bar_ = nullptr;
  engine::ListenerId listener_ = 0;
};
