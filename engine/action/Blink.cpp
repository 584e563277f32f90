/*
 * Derives visibility from progress alone, and restores the value saved at start on completion or
 * stop.
 */
#include "engine/action/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

void Blink::start(Node* target) {
  TimedAction::start(target);
  if (target) originalVisible_ = target->isVisible();
}

void Blink::update(double progress) {
  if (!target_ || times_ == 0) return;
  if (progress >= 1.0) {
    target_->setVisible(originalVisible_);
    return;
  }
  double share = 1.0 / times_;
  // With two blinks, progress 0.8 leaves 0.3 of a 0.5 share: shown.
  double within = std::fmod(progress, share);
  target_->setVisible(within >= share / 2);
}

void Blink::stop() {
  // Must precede the base stop(), which clears target_.
  if (target_) target_->setVisible(originalVisible_);
  TimedAction::stop();
}

}  // namespace engine
