/*
 * Turns an action's progress into node positions. Starting records where the node stands; updating
 * computes each position afresh from that start, the end and the progress, so a position set by
 * other code meanwhile is overwritten. Start has to come before update, since it supplies both
 * target and starting point.
 */
#include "engine/action/Move.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

void MoveTo::start(Node* target) {
  TimedAction::start(target);
  if (target) start_ = target->getPosition();
}

void MoveTo::update(double progress) {
  if (target_) target_->setPosition(lerp(start_, end_, progress));
}

void MoveBy::start(Node* target) {
  MoveTo::start(target);
  // Derived after MoveTo::start has refreshed start_; in the other order the delta would be added
  // to the previous run's start.
  end_ = start_ + delta_;
}

void JumpBy::start(Node* target) {
  TimedAction::start(target);
  if (target) start_ = target->getPosition();
  end_ = start_ + delta_;
}

void JumpBy::update(double progress) {
  if (!target_) return;
  Point onLine = lerp(start_, end_, progress);
  if (progress < 1.0 && jumps_ > 0) {
    // Each hop is the parabola 4·h·f·(1 − f) over its share f of the way.
    double f = std::fmod(progress * jumps_, 1.0);
    // With 2 jumps, progress 0.625 gives 1.25 hops, so f is 0.25 and the lift is 0.75 of height_.
    onLine.y += static_cast<float>(height_ * 4.0 * f * (1.0 - f));
  }
  target_->setPosition(onLine);
}

void JumpTo::start(Node* target) {
  JumpBy::start(target);
  // The end itself, not start + (end − start), which rounding can miss.
  end_ = position_;
}

void CurveTo::start(Node* target) {
  TimedAction::start(target);
  if (target) start_ = target->getPosition();
}

void CurveTo::update(double progress) {
  if (!target_) return;
  // Progress past 1 also lands on the end instead of running on along the polynomial.
  if (progress >= 1.0) {
    target_->setPosition(config_.endPosition);
    return;
  }
  double t = progress;
  double u = 1.0 - t;
  auto curve = [&](float p0, float p1, float p2, float p3) {
    return static_cast<float>(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 +
                              t * t * t * p3);
  };
  const CurvePath& c = config_;
  target_->setPosition(curve(start_.x, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x),
                       curve(start_.y, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y));
}

}  // namespace engine
