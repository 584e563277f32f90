// The simple audio engine: one background-music channel and many effect
// channels.
//
// The game talks to whichever engine is installed process-wide: the silent
// one by default (headless runs and tests), the SDL_mixer one when the window
// backend starts. Paths are full file paths; resolving resource names is the
// caller's job. Every operation is safe to call in any state: a file that
// cannot be loaded or a device that cannot be opened is a log line and a
// no-op, never a crash. Volumes, gains, pans and rates are clamped to their
// ranges here, so a strange value from game data cannot reach the device.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
 public:
  AudioEngine() = default;
  virtual ~AudioEngine() = default;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Starts the music, replacing any music that is playing.
  virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  // True while music plays and is not paused.
  virtual bool isBackgroundMusicPlaying() const = 0;
  // Volumes run from 0.0 to 1.0.
  virtual void setBackgroundMusicVolume(double volume) = 0;
  virtual double getBackgroundMusicVolume() const = 0;
  virtual void setEffectsVolume(double volume) = 0;
  virtual double getEffectsVolume() const = 0;

  // Starts an effect. rate is the playback rate (1.0 = as recorded; the pitch
  // moves with it), pan runs from -1.0 (left) to 1.0 (right), gain from 0.0 to
  // 1.0 on top of the effects volume. Returns an id for stopEffect, never 0
  // when the effect started; 0 when nothing plays.
  virtual unsigned playEffect(const std::string& path, bool loop, double rate, double pan,
                              double gain) = 0;
  // Stops one effect; an id that has finished or never existed is ignored.
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;

  // Loads a file ahead of its first use, so playing it later does not stall.
  virtual void preloadBackgroundMusic(const std::string& path) = 0;
  virtual void preloadEffect(const std::string& path) = 0;

  // The installed engine. Defaults to a SilentAudio.
  static AudioEngine& current();
  // Installs an engine; null restores a fresh silent one. Tests get the silent
  // one back on every reset.
  static void install(std::unique_ptr<AudioEngine> engine);

  // The ranges every implementation applies. A rate that is not a finite
  // positive number plays at 1.0.
  static double clampVolume(double volume);
  static double clampPan(double pan);
  static double clampRate(double rate);

  static constexpr double kMinRate = 0.25;
  static constexpr double kMaxRate = 4.0;
};

}  // namespace engine
