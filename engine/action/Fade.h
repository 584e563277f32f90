// Actions that change how a node looks over their duration: its opacity
// (FadeTo, FadeIn to 255, FadeOut to 0) and its colour tint (TintTo). They
// start from the node's own values at their start and end exactly on the
// requested value.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/action/Action.h"
#include "engine/scene/Geometry.h"

namespace engine {

class FadeTo : public TimedAction {
 public:
  static std::unique_ptr<FadeTo> create(double duration, uint8_t opacity) {
    return std::make_unique<FadeTo>(duration, opacity);
  }
  FadeTo(double duration, uint8_t opacity) : TimedAction(duration), end_(opacity) {}

  void start(Node* target) override;
  void update(double progress) override;

 private:
  uint8_t start_ = 255;
  uint8_t end_;
};

class FadeIn : public FadeTo {
 public:
  static std::unique_ptr<FadeIn> create(double duration) {
    return std::make_unique<FadeIn>(duration);
  }
  explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
 public:
  static std::unique_ptr<FadeOut> create(double duration) {
    return std::make_unique<FadeOut>(duration);
  }
  explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

class TintTo : public TimedAction {
 public:
  static std::unique_ptr<TintTo> create(double duration, Rgb color) {
    return std::make_unique<TintTo>(duration, color);
  }
  static std::unique_ptr<TintTo> create(double duration, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_unique<TintTo>(duration, Rgb{r, g, b});
  }
  TintTo(double duration, Rgb color) : TimedAction(duration), end_(color) {}

  void start(Node* target) override;
  void update(double progress) override;

 private:
  Rgb start_;
  Rgb end_;
};

}  // namespace engine
