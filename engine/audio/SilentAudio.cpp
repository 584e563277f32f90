/*
 * Turns each audio call into a state update, where one applies, and an appended AudioRequest.
 * Volume setters store the clamped value and record that stored value, so the log and the getters
 * agree. Music flags, volumes and live loop ids are kept apart from the log, so trimming or
 * clearing it leaves them intact.
 */
#include "engine/audio/SilentAudio.h"

#include <algorithm>
#include <utility>

namespace engine {

std::string_view audioOpName(AudioOp op) {
  switch (op) {
    case AudioOp::PlayMusic: return "playMusic";
    case AudioOp::StopMusic: return "stopMusic";
    case AudioOp::PauseMusic: return "pauseMusic";
    case AudioOp::ResumeMusic: return "resumeMusic";
    case AudioOp::MusicVolume: return "musicVolume";
    case AudioOp::EffectsVolume: return "effectsVolume";
    case AudioOp::PlayEffect: return "playSound";
    case AudioOp::StopEffect: return "stopSound";
    case AudioOp::StopAllEffects: return "stopAllSounds";
    case AudioOp::PreloadMusic: return "preloadMusic";
    case AudioOp::PreloadEffect: return "preloadSound";
  }
  return "unknown";
}

namespace {

AudioRequest request(AudioOp op, std::string path = {}) {
  AudioRequest made;
  made.op = op;
  made.path = std::move(path);
  return made;
}

}  // namespace

// At least one entry is allowed, because with a limit of 0 record() would erase from an empty
// vector.
SilentAudio::SilentAudio(size_t maxRequests) : maxRequests_(std::max<size_t>(1, maxRequests)) {}

void SilentAudio::record(AudioRequest entry) {
  if (requests_.size() >= maxRequests_) {
    // Drop the older half at once, so trimming costs little per request.
    size_t drop = std::max<size_t>(1, requests_.size() / 2);
    // At the default limit of 10000, the oldest 5000 go and the log then holds 5001 entries. At a
    // limit of 1, size / 2 is 0 and the minimum of 1 still makes room.
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  requests_.push_back(std::move(entry));
}

std::vector<AudioRequest> SilentAudio::requestsOf(AudioOp op) const {
  std::vector<AudioRequest> found;
  for (const auto& request : requests_) {
    if (request.op == op) found.push_back(request);
  }
  return found;
}

void SilentAudio::playMusic(const std::string& path, bool loop) {
  musicPath_ = path;
  musicOn_ = true;
  musicPaused_ = false;
  AudioRequest made = request(AudioOp::PlayMusic, path);
  made.loop = loop;
  record(std::move(made));
}

void SilentAudio::stopMusic() {
  // musicPath_ is left alone, so musicPath() names the last music requested even after it has
  // stopped.
  musicOn_ = false;
  musicPaused_ = false;
  record(request(AudioOp::StopMusic));
}

void SilentAudio::pauseMusic() {
  // Pausing without music leaves the flag unset, so musicPaused_ implies musicOn_; the request is
  // recorded either way.
  if (musicOn_) musicPaused_ = true;
  record(request(AudioOp::PauseMusic));
}

void SilentAudio::resumeMusic() {
  musicPaused_ = false;
  record(request(AudioOp::ResumeMusic));
}

void SilentAudio::setMusicVolume(double volume) {
  musicVolume_ = clampVolume(volume);
  AudioRequest made = request(AudioOp::MusicVolume);
  made.volume = musicVolume_;
  record(std::move(made));
}

void SilentAudio::setSoundVolume(double volume) {
  effectsVolume_ = clampVolume(volume);
  AudioRequest made = request(AudioOp::EffectsVolume);
  made.volume = effectsVolume_;
  record(std::move(made));
}

unsigned SilentAudio::playSound(const std::string& path, bool loop, double rate, double pan,
                                double gain) {
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;  // 0 means "nothing plays"
  if (loop) liveLoops_.insert(id);
  // The entry holds the effects volume as it stands now; a later setSoundVolume() does not change
  // it.
  record({.op = AudioOp::PlayEffect,
          .path = path,
          .loop = loop,
          .rate = clampRate(rate),
          .pan = clampPan(pan),
          .gain = clampVolume(gain),
          .volume = effectsVolume_,
          .id = id});
  return id;
}

void SilentAudio::stopSound(unsigned id) {
  // Erasing an unknown, one-shot or already stopped id does nothing, yet the request is still
  // recorded.
  liveLoops_.erase(id);
  AudioRequest made = request(AudioOp::StopEffect);
  made.id = id;
  record(std::move(made));
}

void SilentAudio::stopAllSounds() {
  liveLoops_.clear();
  record(request(AudioOp::StopAllEffects));
}

void SilentAudio::preloadMusic(const std::string& path) {
  record(request(AudioOp::PreloadMusic, path));
}

void SilentAudio::preloadSound(const std::string& path) {
  record(request(AudioOp::PreloadEffect, path));
}

SilentAudio* currentSilentAudio() {
  return dynamic_cast<SilentAudio*>(&AudioOutput::current());
}

}  // namespace engine
