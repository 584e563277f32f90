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

class AudioOutput {
 public:
  AudioOutput() = default;
  virtual ~AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Starts the music, replacing any music that is playing.
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // True while music plays and is not paused.
  virtual bool isMusicPlaying() const = 0;
  // Volumes run from 0.0 to 1.0.
  virtual void setMusicVolume(double volume) = 0;
  virtual double musicVolume() const = 0;
  virtual void setSoundVolume(double volume) = 0;
  virtual double soundVolume() const = 0;

  // Starts an effect. rate is the playback rate (1.0 = as recorded; the pitch
  // moves with it), pan runs from -1.0 (left) to 1.0 (right), gain from 0.0 to
  // 1.0 on top of the effects volume. Returns an id for stopSound, never 0
  // when the effect started; 0 when nothing plays.
  virtual unsigned playSound(const std::string& path, bool loop, double rate, double pan,
                             double gain) = 0;
  // Stops one effect; an id that has finished or never existed is ignored.
  virtual void stopSound(unsigned id) = 0;
  virtual void stopAllSounds() = 0;

  // Loads a file ahead of its first use, so playing it later does not stall.
  virtual void preloadMusic(const std::string& path) = 0;
  virtual void preloadSound(const std::string& path) = 0;

  // The installed engine. Defaults to a SilentAudio.
  static AudioOutput& current();
  // Installs an engine; null restores a fresh silent one. Tests get the silent
  // one back on every reset.
  static void install(std::unique_ptr<AudioOutput> engine);

  // The ranges every implementation applies. A rate that is not a finite
  // positive number plays at 1.0.
  static double clampVolume(double volume);
  static double clampPan(double pan);
  static double clampRate(double rate);

  static constexpr double kMinRate = 0.25;
  static constexpr double kMaxRate = 4.0;
};

}  // namespace engine
