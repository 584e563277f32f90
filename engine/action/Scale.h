// Actions that change a node's scale over their duration, to a value
// (ScaleTo) or by a factor of the scale at their start (ScaleBy). x and y
// are scaled independently; the one-value forms set both.
#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

class ScaleTo : public TimedAction {
 public:
  static std::unique_ptr<ScaleTo> create(double duration, float scale) {
    return std::make_unique<ScaleTo>(duration, scale, scale);
  }
  static std::unique_ptr<ScaleTo> create(double duration, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
  }
  ScaleTo(double duration, float scaleX, float scaleY)
      : TimedAction(duration), endX_(scaleX), endY_(scaleY) {}

  void start(Node* target) override;
  void update(double progress) override;

 protected:
  float startX_ = 1.0f;
  float startY_ = 1.0f;
  float endX_;
  float endY_;
};

class ScaleBy : public ScaleTo {
 public:
  static std::unique_ptr<ScaleBy> create(double duration, float factor) {
    return std::make_unique<ScaleBy>(duration, factor, factor);
  }
  static std::unique_ptr<ScaleBy> create(double duration, float factorX, float factorY) {
    return std::make_unique<ScaleBy>(duration, factorX, factorY);
  }
  ScaleBy(double duration, float factorX, float factorY)
      : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}

  void start(Node* target) override;

 private:
  float factorX_;
  float factorY_;
};

}  // namespace engine
