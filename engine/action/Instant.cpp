#include "engine/action/Instant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  performed_ = false;
}

void ActionInstant::update(double progress) {
  (void)progress;
  if (performed_ || !target_) return;
  performed_ = true;
  perform();
}

void CallFunc::perform() {
  if (function_) function_();
}

void CallFuncN::perform() {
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
