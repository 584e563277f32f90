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

class FadeTo : public ActionInterval {
 public:
  static std::unique_ptr<FadeTo> create(double duration, uint8_t opacity) {
    return std::make_unique<FadeTo>(duration, opacity);
  }
  FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

  void startWithTarget(Node* target) override;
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

class TintTo : public ActionInterval {
 public:
  static std::unique_ptr<TintTo> create(double duration, Color3B color) {
    return std::make_unique<TintTo>(duration, color);
  }
  static std::unique_ptr<TintTo> create(double duration, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_unique<TintTo>(duration, Color3B{r, g, b});
  }
  TintTo(double duration, Color3B color) : ActionInterval(duration), end_(color) {}

  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  Color3B start_;
  Color3B end_;
};

}  // namespace engine
