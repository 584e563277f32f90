// A full-screen cover of the arena screens (the fight overlay and the two
// popups): a colour layer that takes every touch before anything else on the
// screen, so nothing below it (the tab bar included) can be used while it is
// shown. A whole touch that ends where it began calls the tap callback with
// the design point, which lets the cover hit-test its own buttons.
//
// Contract:
// - The cover listens from construction until it is destroyed, and only
//   while it is running and visible; a touch in progress when it goes is
//   dropped.
// - The callback may remove the cover (removal is deferred).
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Layer.h"

class BattleCoverLayer : public engine::ColorLayer {
 public:
  using TapCallback = std::function<void(engine::Point point)>;

  // Covers of this priority come before every node's menu; the reincarnation
  // blocker still comes first.
  static constexpr int kPriority = -20000;

  static std::unique_ptr<BattleCoverLayer> create(engine::Rgba fill, TapCallback onTap = nullptr);
  BattleCoverLayer() = default;
  ~BattleCoverLayer() override;

  // Fills the cover and starts taking touches (once; again only refills).
  void cover(engine::Rgba fill, TapCallback onTap);

  void setTapCallback(TapCallback onTap) { onTap_ = std::move(onTap); }

  // Whether the design point lies inside the node's content box.
  static bool hits(const engine::Node* node, engine::Point point);

 private:
  bool takesTouches() const;

  TapCallback onTap_;
  engine::TouchListenerId listener_ = 0;
};
