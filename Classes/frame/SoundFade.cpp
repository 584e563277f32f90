#include "frame/SoundFade.h"

#include "engine/audio/AudioEngine.h"

std::unique_ptr<SoundFade> SoundFade::create(double duration, double target, bool pauseAtEnd) {
  return std::unique_ptr<SoundFade>(new SoundFade(duration, target, pauseAtEnd));
}

SoundFade::SoundFade(double duration, double target, bool pauseAtEnd)
    : engine::ActionInterval(duration),
      targetVolume_(engine::AudioEngine::clampVolume(target)),
      pauseAtEnd_(pauseAtEnd) {}

void SoundFade::startWithTarget(engine::Node* target) {
  engine::ActionInterval::startWithTarget(target);
  startVolume_ = engine::AudioEngine::current().getBackgroundMusicVolume();
  running_ = true;
}

void SoundFade::update(double progress) {
  double volume = startVolume_ + progress * (targetVolume_ - startVolume_);
  engine::AudioEngine::current().setBackgroundMusicVolume(volume);
}

void SoundFade::stop() {
  // Only a fade that ran pauses, and only once, however often it is stopped.
  if (running_ && pauseAtEnd_) engine::AudioEngine::current().pauseBackgroundMusic();
  running_ = false;
  engine::ActionInterval::stop();
}
