// The audio engine on SDL_mixer: music through the music stream, effects on
// mixer channels.
//
// Construction opens the audio device; if that fails the engine logs one line
// and every call becomes a no-op (volumes are still remembered), so the game
// runs on machines without sound. Files are loaded on first use or preload
// and kept for the life of the engine; a file that cannot be loaded is logged
// once and plays nothing. SDL_mixer has no playback rate, so an effect at a
// rate other than 1.0 plays a resampled copy of its sound, made once per file
// and rate rounded to 0.01. Only one instance should exist at a time: the
// mixer's channels are process-wide.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

class SdlMixerAudio : public AudioOutput {
 public:
  SdlMixerAudio();
  ~SdlMixerAudio() override;

  // True when the device opened.
  bool isOpen() const;

  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(double volume) override;
  double musicVolume() const override;
  void setSoundVolume(double volume) override;
  double soundVolume() const override;
  unsigned playSound(const std::string& path, bool loop, double rate, double pan,
                     double gain) override;
  void stopSound(unsigned id) override;
  void stopAllSounds() override;
  void preloadMusic(const std::string& path) override;
  void preloadSound(const std::string& path) override;

  // True while the effect with this id is still sounding.
  bool isEffectPlaying(unsigned id) const;
  // Sample frames of the sound an effect at this rate would play (loading or
  // resampling it if needed); 0 when it cannot be loaded.
  size_t effectFrames(const std::string& path, double rate);
  // Sounds held in the effect cache, resampled copies included.
  size_t cachedEffectCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
