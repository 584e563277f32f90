// An audio engine that plays nothing and remembers what it was asked.
//
// Used for headless runs and tests: every request is recorded in order with
// its (clamped) arguments, and the engine keeps the state a real one would
// report (music playing or paused, volumes, live effect ids), so game code
// behaves the same with or without a sound device. The record keeps the
// newest requests only, so a long headless simulation does not grow without
// bound.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

enum class AudioOp {
  PlayMusic,
  StopMusic,
  PauseMusic,
  ResumeMusic,
  MusicVolume,
  EffectsVolume,
  PlayEffect,
  StopEffect,
  StopAllEffects,
  PreloadMusic,
  PreloadEffect,
};

std::string_view audioOpName(AudioOp op);

// One request. Fields that do not apply to the operation keep their defaults.
struct AudioRequest {
  AudioOp op = AudioOp::PlayMusic;
  std::string path;
  bool loop = false;
  double rate = 1.0;
  double pan = 0.0;
  double gain = 1.0;
  double volume = 0.0;
  unsigned id = 0;  // the effect started or stopped
};

class SilentAudio : public AudioOutput {
 public:
  static constexpr size_t kDefaultMaxRequests = 10000;
  explicit SilentAudio(size_t maxRequests = kDefaultMaxRequests);

  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override { return musicOn_ && !musicPaused_; }
  void setMusicVolume(double volume) override;
  double musicVolume() const override { return musicVolume_; }
  void setSoundVolume(double volume) override;
  double soundVolume() const override { return effectsVolume_; }
  unsigned playSound(const std::string& path, bool loop, double rate, double pan,
                     double gain) override;
  void stopSound(unsigned id) override;
  void stopAllSounds() override;
  void preloadMusic(const std::string& path) override;
  void preloadSound(const std::string& path) override;

  const std::vector<AudioRequest>& requests() const { return requests_; }
  // The requests of one kind, in order.
  std::vector<AudioRequest> requestsOf(AudioOp op) const;
  void clearRequests() { requests_.clear(); }

  const std::string& musicPath() const { return musicPath_; }
  bool isMusicPaused() const { return musicPaused_; }
  // Looping effects stay live until stopped; one-shot effects have no length
  // here, so they are never live.
  bool isEffectLive(unsigned id) const { return liveLoops_.count(id) > 0; }

 private:
  void record(AudioRequest entry);

  size_t maxRequests_;
  std::vector<AudioRequest> requests_;
  std::string musicPath_;
  bool musicOn_ = false;
  bool musicPaused_ = false;
  double musicVolume_ = 1.0;
  double effectsVolume_ = 1.0;
  unsigned nextId_ = 1;
  std::set<unsigned> liveLoops_;
};

// The installed engine when it is a SilentAudio, else null (tests).
SilentAudio* currentSilentAudio();

}  // namespace engine
