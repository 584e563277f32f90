// The results of an eleven-fold draw, one after another, over the gacha
// background.
//
// Each result opens its ball (state 2, cannot be skipped), then shows the
// pet as a single draw does, with the level it had right after that draw
// (state 3); a tap shows its detail panel (state 4), the next tap moves to
// the next result. Opening the last result's details stops the music and
// restarts the battle; the tap after it removes the layer, chooses the first
// drawn pet when none is chosen and reloads the list (GachaDrawEnding).
// It swallows every touch. Main thread only.
#pragma once

#include <memory>

#include "effects/Gacha11AnimationLayer.h"
#include "engine/scene/Layer.h"

class Gacha11AnimationResultLayer : public engine::Layer {
 public:
  enum State { kStateOpening = 2, kStateResult = 3, kStateDetails = 4 };

  // Null (log line) for no results.
  static std::unique_ptr<Gacha11AnimationResultLayer> create(
      GachaDrawResults results, std::shared_ptr<GachaDrawEnding> ending);

  void update(float dt) override;

  int state() const { return state_; }
  // The result shown, from 0.
  size_t index() const { return index_; }
  int firstPetId() const { return results_.ids.empty() ? 0 : results_.ids.front(); }
  const std::shared_ptr<GachaDrawEnding>& ending() const { return ending_; }
  void tapped();

 private:
  bool init(GachaDrawResults results, std::shared_ptr<GachaDrawEnding> ending);
  void showResult(size_t index);
  void showPet();

  GachaDrawResults results_;
  size_t index_ = 0;
  State state_ = kStateOpening;
  std::shared_ptr<GachaDrawEnding> ending_;
};
