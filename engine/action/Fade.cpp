/*
 * Blends opacity and colour from the values captured in start() to the requested ones, writing the
 * result to the node on each update.
 */
#include "engine/action/Fade.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

uint8_t lerpByte(uint8_t from, uint8_t to, double t) {
  if (t >= 1.0) return to;
  double value = from + (static_cast<double>(to) - from) * t;
  // Rounds to the nearest step: 255 to 0 at t = 0.25 is 191.25, stored as 191.
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

void FadeTo::start(Node* target) {
  TimedAction::start(target);
  // Read here rather than at construction, so the fade begins from the opacity at that moment.
  if (target) start_ = target->getOpacity();
}

void FadeTo::update(double progress) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, progress));
}

void TintTo::start(Node* target) {
  TimedAction::start(target);
  if (target) start_ = target->getColor();
}

void TintTo::update(double progress) {
  if (!target_) return;
  target_->setColor({lerpByte(start_.r, end_.r, progress), lerpByte(start_.g, end_.g, progress),
                     lerpByte(start_.b, end_.b, progress)});
}

}  // namespace engine
