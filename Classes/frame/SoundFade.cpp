/*
 * Moves the music volume in a straight line to a target over the action's duration, and can pause
 * the music when the action stops. The starting volume is read in start(), not at creation, so a
 * fade queued behind others begins from the level then in force.
 */
#include "frame/SoundFade.h"

#include "engine/audio/AudioOutput.h"

std::unique_ptr<SoundFade> SoundFade::create(double duration, double target, bool pauseAtEnd) {
  return std::unique_ptr<SoundFade>(new SoundFade(duration, target, pauseAtEnd));
}

SoundFade::SoundFade(double duration, double target, bool pauseAtEnd)
    : engine::TimedAction(duration),
      targetVolume_(engine::AudioOutput::clampVolume(target)),
      pauseAtEnd_(pauseAtEnd) {}

void SoundFade::start(engine::Node* target) {
  engine::TimedAction::start(target);
  startVolume_ = engine::AudioOutput::current().musicVolume();
  running_ = true;
}

void SoundFade::update(double progress) {
  // From 0.8 to 0.2, a progress of 0.5 gives 0.5.
  double volume = startVolume_ + progress * (targetVolume_ - startVolume_);
  engine::AudioOutput::current().setMusicVolume(volume);
}

// A fade stopped before its full duration pauses the music as well.
void SoundFade::stop() {
  // Only a fade that ran pauses, and only once, however often it is stopped.
  if (running_ && pauseAtEnd_) engine::AudioOutput::current().pauseMusic();
  running_ = false;
  engine::TimedAction::stop();
}
