/*
 * Plays the machine and the balls of an eleven-fold draw, then gives its place to the layer that
 * shows the results. update() polls the start player until its end frame and calls startBalls();
 * from there the first ball's end callback, or a tap at any point, leads to openResults(). The
 * flags ballsStarted_ and resultsOpened_ only go from false to true, which keeps either step from
 * running twice.
 */
#include "effects/Gacha11AnimationLayer.h"

#include "effects/Gacha11AnimationResultLayer.h"
#include "engine/core/Log.h"
#include "frame/Sound.h"

using namespace gacha_animation;

namespace {

// Where the balls lie, as fractions of the visible width and height: rows of
// four, three and four, in draw order.
constexpr engine::Point kBallPlaces[] = {
    {0.14f, 0.59f}, {0.38f, 0.59f}, {0.62f, 0.59f}, {0.86f, 0.59f}, {0.25f, 0.44f}, {0.5f, 0.44f},
    {0.75f, 0.44f}, {0.14f, 0.29f}, {0.38f, 0.29f}, {0.62f, 0.29f}, {0.86f, 0.29f},
};
constexpr size_t kBallCount = std::size(kBallPlaces);

}  // namespace

std::unique_ptr<Gacha11AnimationLayer> Gacha11AnimationLayer::create(
    const std::vector<int>& ids, const std::vector<int>& levels, const std::vector<int>& stars) {
  auto layer = std::make_unique<Gacha11AnimationLayer>();
  if (!layer->init({ids, levels, stars})) return nullptr;
  return layer;
}

bool Gacha11AnimationLayer::init(GachaDrawResults results) {
  if (results.ids.empty() || results.levels.size() != results.size() ||
      results.stars.size() != results.size()) {
    engine::logWarning("gacha: the eleven-fold draw has no results to show");
    return false;
  }
  results_ = std::move(results);
  // Reads results_, since the parameter has been moved from by now.
  ending_ = std::make_shared<GachaDrawEnding>(std::to_string(results_.ids.front()));

  Sound::play(ZT_SOUND_BGM_GACHA);
  addChild(makeTouchCover([this] { tapped(); }));
  playOnce(*this, kElevenStart, kStartAnimation, kStart, centre());
  replaceSkipHint(*this);
  scheduleUpdate();
  return true;
}

void Gacha11AnimationLayer::update(float dt) {
  (void)dt;
  if (ballsStarted_ || resultsOpened_) return;
  auto* start = getChildByName<engine::anim::AnimationPlayer>(kStart);
  // A missing player counts as passed, hence the null test before stop().
  if (!passed(start, kStartEndFrame)) return;
  if (start) start->stop();
  startBalls();
}

void Gacha11AnimationLayer::startBalls() {
  ballsStarted_ = true;
  const engine::Size size = visibleSize();
  // init() checks that the lists are equally long, not that they hold eleven, so kBallCount also
  // bounds the index into kBallPlaces.
  for (size_t n = 0; n < results_.size() && n < kBallCount; ++n) {
    // On a visible size of 1000 by 2000, ball 4 lies at 250, 880.
    const engine::Point at{size.width * kBallPlaces[n].x, size.height * kBallPlaces[n].y};
    std::function<void()> onEnd;
    if (n == 0) onEnd = [this] { openResults(); };
    playOnce(*this, kElevenBall, rarityLook(results_.stars[n]).ball, kBall, at, std::move(onEnd));
    Sound::play(ZT_SOUND_SE_GACHA);
  }
  replaceSkipHint(*this);
}

void Gacha11AnimationLayer::tapped() {
  if (resultsOpened_) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  openResults();
}

void Gacha11AnimationLayer::openResults() {
  if (resultsOpened_) return;
  resultsOpened_ = true;
  engine::Node* parent = getParent();
  // The lists are copied but the ending is shared, so its once-only flags hold across both layers.
  auto results = Gacha11AnimationResultLayer::create(results_, ending_);
  const bool handedOver = parent && results;
  if (handedOver) parent->addChild(std::move(results), getLocalZOrder());
  removeFromParent();
  // Without a result layer the draw ends here, so nothing is left waiting.
  if (!handedOver) {
    std::shared_ptr<GachaDrawEnding> ending = ending_;
    ending->restartBattle();
    ending->finish();
  }
}
