// The full-screen animation of an eleven-fold draw, up to its balls; then it
// hands over to Gacha11AnimationResultLayer, which steps through the results.
//
// Built from three lists in draw order: the pets' ids, their levels right
// after each draw and their rarities. It plays the gacha music and the start
// (a machine); past its end it shows eleven balls at once, one per result,
// in rows of four, three and four. The first ball's end, or a tap during the
// start or the balls, opens the result layer in this layer's place, with
// the same lists and the same GachaDrawEnding. It swallows every touch.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "effects/GachaAnimationParts.h"
#include "engine/scene/Layer.h"

struct GachaDrawResults {
  std::vector<int> ids;
  std::vector<int> levels;
  std::vector<int> stars;

  size_t size() const { return ids.size(); }
};

class Gacha11AnimationLayer : public engine::Layer {
 public:
  // Null (log line) for no results or lists of unequal lengths.
  static std::unique_ptr<Gacha11AnimationLayer> create(const std::vector<int>& ids,
                                                       const std::vector<int>& levels,
                                                       const std::vector<int>& stars);

  void update(float dt) override;

  bool ballsStarted() const { return ballsStarted_; }
  const GachaDrawResults& results() const { return results_; }
  const std::shared_ptr<GachaDrawEnding>& ending() const { return ending_; }
  void tapped();

 private:
  bool init(GachaDrawResults results);
  void startBalls();
  // Replaces this layer by the result layer; once.
  void openResults();

  GachaDrawResults results_;
  bool ballsStarted_ = false;
  bool resultsOpened_ = false;
  std::shared_ptr<GachaDrawEnding> ending_;
};
