// What every recipe step shares: a layer that its own custom event closes,
// through a listener that lives while the step is on stage.
#pragma once

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"

class MixItemRecipeStepLayer : public engine::Layer {
 public:
  void onEnter() override;
  void onExit() override;

 protected:
  explicit MixItemRecipeStepLayer(const char* closeEvent) : closeEvent_(closeEvent) {}
  // Takes the step off the screen (nothing when it already is).
  void close();

 private:
  const char* closeEvent_;
  engine::ListenerId closeListener_ = 0;
};
