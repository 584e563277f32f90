/*
 * Bends the progress of an inner action through a curve. The wrapper keeps the clock: its step()
 * calls update(), which hands the bent value straight to the inner update(), so the inner step()
 * is not used here.
 */
#include "engine/action/Ease.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace ease {

double in(double t, double rate) {
  return std::pow(t, rate);
}

double out(double t, double rate) {
  return std::pow(t, 1.0 / rate);
}

double inOut(double t, double rate) {
  // Doubling gives each half a unit range: with rate 2, t = 0.25 yields 0.125 and t = 0.75 yields
  // 0.875.
  t *= 2;
  if (t < 1) return 0.5 * std::pow(t, rate);
  return 1.0 - 0.5 * std::pow(2.0 - t, rate);
}

double bounceOut(double t) {
  // Four parabolic arcs: the fall, then bounces of 1/4, 1/16 and 1/64 height.
  constexpr double k = 7.5625;
  if (t < 1 / 2.75) return k * t * t;
  if (t < 2 / 2.75) {
    // Centres the arc on its lowest point: t = 1.5 / 2.75 yields 0.75, a dip of 1/4.
    t -= 1.5 / 2.75;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return k * t * t + 0.984375;
}

double bounceIn(double t) {
  return 1.0 - bounceOut(1.0 - t);
}

double bounceInOut(double t) {
  if (t < 0.5) return 0.5 * bounceIn(2 * t);
  return 0.5 * bounceOut(2 * t - 1) + 0.5;
}

}  // namespace ease

// The base is initialised before inner_, so the duration is read before the pointer is moved.
EasedAction::EasedAction(std::unique_ptr<TimedAction> inner)
    : TimedAction(inner ? inner->getDuration() : 0.0), inner_(std::move(inner)) {
  if (!inner_) logWarning("EasedAction: null action ignored");
}

void EasedAction::start(Node* target) {
  TimedAction::start(target);
  if (inner_) inner_->start(target);
}

void EasedAction::update(double progress) {
  if (!inner_ || !target_) return;
  // The ends are exact, so an eased action lands where the plain one would.
  double bent = progress <= 0.0 ? 0.0 : progress >= 1.0 ? 1.0 : curve(progress);
  inner_->update(bent);
}

void EasedAction::stop() {
  // The base stop() clears target_, so a repeated stop() does not reach the inner action.
  if (inner_ && target_) inner_->stop();
  TimedAction::stop();
}

PowerEase::PowerEase(std::unique_ptr<TimedAction> inner, double rate)
    : EasedAction(std::move(inner)), rate_(rate) {
  if (!std::isfinite(rate) || rate <= 0.0) {
    logWarning("PowerEase: rate must be positive; using 1");
    rate_ = 1.0;
  }
}

}  // namespace engine
