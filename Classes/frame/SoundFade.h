// An action that fades the background-music volume to a target over time.
//
// At start it reads the music volume s; at progress p it sets s + p × (target
// − s). When it stops (finished or removed early) and pauseAtEnd is set, it
// pauses the music, so a scene can fade out and leave the music silent but
// resumable. The target node only carries the action; any node will do.
#pragma once

#include <memory>

#include "engine/action/Action.h"

class SoundFade : public engine::TimedAction {
 public:
  // target is a volume from 0.0 to 1.0.
  static std::unique_ptr<SoundFade> create(double duration, double target, bool pauseAtEnd);

  SoundFade(const SoundFade&) = delete;
  SoundFade& operator=(const SoundFade&) = delete;

  void start(engine::Node* target) override;
  void update(double progress) override;
  void stop() override;

 private:
  SoundFade(double duration, double target, bool pauseAtEnd);

  double startVolume_ = 0.0;
  double targetVolume_;
  bool pauseAtEnd_;
  bool running_ = false;
};
