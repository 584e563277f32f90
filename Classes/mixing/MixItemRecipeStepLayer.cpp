/*
 * Ties a step to its close event while it is on stage: entering adds the listener, leaving removes
 * it, and a closeListener_ of 0 means none is held.
 */
#include "mixing/MixItemRecipeStepLayer.h"

void MixItemRecipeStepLayer::close() {
  // A step already taken off its parent is left alone, so closing twice does no harm.
  if (getParent()) removeFromParent();
}

void MixItemRecipeStepLayer::onEnter() {
  engine::Layer::onEnter();
  if (closeListener_ != 0) return;
  closeListener_ = engine::EventDispatcher::getInstance().listen(
      closeEvent_, [this](const engine::Value*) { close(); },
      static_cast<const engine::Node*>(this));
}

void MixItemRecipeStepLayer::onExit() {
  if (closeListener_ != 0) {
    engine::EventDispatcher::getInstance().removeListener(closeListener_);
    closeListener_ = 0;
  }
  engine::Layer::onExit();
}
