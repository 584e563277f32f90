#include "engine/action/Scale.h"

#include "engine/scene/Node.h"

namespace engine {

void ScaleTo::start(Node* target) {
  TimedAction::start(target);
  if (!target) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(double progress) {
  if (!target_) return;
  target_->setScaleX(lerp(startX_, endX_, progress));
  target_->setScaleY(lerp(startY_, endY_, progress));
}

void ScaleBy::start(Node* target) {
  ScaleTo::start(target);
  // A repeated ScaleBy compounds: each start multiplies the scale it finds.
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

}  // namespace engine
