// The kill reward shower: flying currency icons and the amounts won, shown
// where the battle flow places the node (the reward itself was credited by
// the battle).
//
// Contract:
// - For each currency the number of icons is the count of whole numbers
//   i >= 0 below log10(amount) + 1: one for 1, two for 2 to 10, three for 11
//   to 100, and none for 0 (or an amount that is not a positive finite
//   number). Each icon hops off, flies to its currency's board and fades;
//   the icon actions carry the tags 314 (gold), 315 (crystals) and 316 (jewels).
// - A currency with a positive amount gets a "+amount" label that shows
//   after S and fades; one with nothing gets no label.
// - The coin sound 108 loops from S × 1.2 to S × 1.7, then the closing coin
//   sound 111 plays and the node removes itself. A node taken away while the
//   loop sounds stops the loop as it leaves, so no coin sound outlives it.
// Timing: S = AppData::getAttackSpeed(), e = the attack-pace effect alone
// (EffectData::getEffect of type 2). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"

class RewordNode : public engine::Node {
 public:
  static std::unique_ptr<RewordNode> create();

  // `coin` is the gold won as decimal text.
  void animation(const std::string& coin, int crystal, int gem);

  // The number of flying icons for an amount.
  static int iconCount(double amount);
  // The id of the coin loop while it sounds, else 0.
  unsigned coinLoopId() const { return coinLoop_; }

  void onExit() override;

 private:
  void startCoinLoop();
  void stopCoinLoop();

  unsigned coinLoop_ = 0;
};
