// Makes a node blink: it is hidden and shown `times` times over the
// duration, each blink hidden for the first half of its share and shown for
// the second. When the action ends or is stopped the node gets back the
// visibility it had at the start.
#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

class Blink : public TimedAction {
 public:
  static std::unique_ptr<Blink> create(double duration, int times) {
    return std::make_unique<Blink>(duration, times);
  }
  Blink(double duration, int times) : TimedAction(duration), times_(times < 0 ? 0 : times) {}

  void start(Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  int times_;
  bool originalVisible_ = true;
};

}  // namespace engine
