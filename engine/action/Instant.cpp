/*
 * Runs perform() once per start(), on the first update that has a target, whatever the progress.
 */
#include "engine/action/Instant.h"

#include "engine/scene/Node.h"

namespace engine {

void InstantAction::start(Node* target) {
  TimedAction::start(target);
  performed_ = false;
}

void InstantAction::update(double progress) {
  (void)progress;
  if (performed_ || !target_) return;
  // Set before perform(), so an update reached from inside it does not repeat the effect.
  performed_ = true;
  perform();
}

void Call::perform() {
  if (function_) function_();
}

void CallWithNode::perform() {
  if (function_) function_(target_);
}

void Show::perform() {
  target_->setVisible(true);
}

void Hide::perform() {
  target_->setVisible(false);
}

void RemoveSelf::perform() {
  target_->removeFromParent(true);
}

}  // namespace engine
