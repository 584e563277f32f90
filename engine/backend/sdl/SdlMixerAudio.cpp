#include "engine/backend/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kMixChannels = 32;
// Output frames of silence fed to the resampler after a sound.
constexpr double kResamplePadding = 2048;

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;

// A sound ready for a channel. A resampled copy owns its samples; the chunk
// only points at them. Held by pointer so the samples never move.
struct EffectSound {
  std::vector<Uint8> samples;
  ChunkPtr chunk;
};

// The playback rate in hundredths: the key of the resampled copies.
int rateKey(double rate) {
  return static_cast<int>(std::lround(AudioOutput::clampRate(rate) * 100));
}

int mixVolume(double volume) {
  return static_cast<int>(std::lround(AudioOutput::clampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlMixerAudio::State {
  bool audioSubsystem = false;
  bool mixerInit = false;
  bool open = false;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;

  double musicVolume = 1.0;
  double effectsVolume = 1.0;
  std::map<std::string, MusicPtr> music;
  std::map<std::pair<std::string, int>, std::unique_ptr<EffectSound>> effects;
  std::set<std::string> reported;  // paths whose load failure was logged

  // Which effect id each mixer channel plays, and its gain; a channel reused
  // by a later effect no longer answers to the old id.
  std::vector<unsigned> channelOwner = std::vector<unsigned>(kMixChannels, 0);
  std::vector<double> channelGain = std::vector<double>(kMixChannels, 1.0);
  unsigned nextId = 1;

  void openDevice();
  void closeDevice();
  void reportOnce(const std::string& path, const char* what);
  Mix_Music* loadMusic(const std::string& path);
  Mix_Chunk* loadEffect(const std::string& path, int key);
  std::unique_ptr<EffectSound> resample(const Mix_Chunk& source, int key) const;
  int channelOf(unsigned id) const;
  int freeChannel() const;
  void applyChannelVolume(int channel) const;
};

void SdlMixerAudio::State::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(std::string("audio: no audio device, sound is off: ") + SDL_GetError());
    return;
  }
  audioSubsystem = true;
  mixerInit = true;
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    logWarning(std::string("audio: no MP3 decoder: ") + Mix_GetError());
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSize) != 0) {
    logWarning(std::string("audio: cannot open the audio device, sound is off: ") + Mix_GetError());
    return;
  }
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    logWarning(std::string("audio: cannot read the device format, sound is off: ") +
               Mix_GetError());
    Mix_CloseAudio();
    return;
  }
  Mix_AllocateChannels(kMixChannels);
  open = true;
}

void SdlMixerAudio::State::closeDevice() {
  if (open) {
    // Nothing may still play a sound that is about to be freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    effects.clear();
    music.clear();
    Mix_CloseAudio();
    open = false;
  }
  if (mixerInit) Mix_Quit();
  if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerInit = audioSubsystem = false;
}

void SdlMixerAudio::State::reportOnce(const std::string& path, const char* what) {
  // Effects are played many times a second in battle; one line per file is
  // enough to find a missing or broken sound.
  if (!reported.insert(path).second) return;
  logWarning(std::string("audio: cannot load ") + what + " \"" + path + "\": " + Mix_GetError());
}

Mix_Music* SdlMixerAudio::State::loadMusic(const std::string& path) {
  auto found = music.find(path);
  if (found != music.end()) return found->second.get();
  MusicPtr loaded(Mix_LoadMUS(path.c_str()));
  if (!loaded) {
    reportOnce(path, "music");
    return nullptr;
  }
  return music.emplace(path, std::move(loaded)).first->second.get();
}

Mix_Chunk* SdlMixerAudio::State::loadEffect(const std::string& path, int key) {
  auto found = effects.find({path, key});
  if (found != effects.end()) return found->second->chunk.get();
  std::unique_ptr<EffectSound> sound;
  if (key == 100) {
    sound = std::make_unique<EffectSound>();
    sound->chunk.reset(Mix_LoadWAV(path.c_str()));
    if (!sound->chunk) {
      reportOnce(path, "effect");
      return nullptr;
    }
  } else {
    Mix_Chunk* original = loadEffect(path, 100);
    if (!original) return nullptr;
    sound = resample(*original, key);
    if (!sound) return original;  // better at the wrong speed than silent
  }
  return effects.emplace(std::make_pair(path, key), std::move(sound)).first->second->chunk.get();
}

std::unique_ptr<EffectSound> SdlMixerAudio::State::resample(const Mix_Chunk& source,
                                                            int key) const {
  // Reading the samples as if recorded at rate × the device frequency and
  // converting them to the device frequency plays them rate times faster.
  size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  if (frameBytes == 0) return nullptr;
  int sourceFrequency = static_cast<int>(std::lround(frequency * (key / 100.0)));
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), sourceFrequency, format,
                         static_cast<Uint8>(channels), frequency);
  if (!stream) {
    logWarning(std::string("audio: cannot resample an effect: ") + SDL_GetError());
    return nullptr;
  }
  // The resampler keeps back the last few hundred frames even when flushed,
  // so silence goes in after the sound and the output is cut to its length.
  size_t sourceFrames = source.alen / frameBytes;
  auto paddingFrames = static_cast<size_t>(std::ceil(kResamplePadding * key / 100.0));
  std::vector<Uint8> padding(paddingFrames * frameBytes, SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80);
  auto wanted = static_cast<size_t>(std::llround(sourceFrames * 100.0 / key)) * frameBytes;

  auto sound = std::make_unique<EffectSound>();
  if (SDL_AudioStreamPut(stream, source.abuf, static_cast<int>(sourceFrames * frameBytes)) == 0 &&
      SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    // The stream hands its output out in pieces; take them all.
    int available = 0;
    while ((available = SDL_AudioStreamAvailable(stream)) > 0) {
      size_t have = sound->samples.size();
      sound->samples.resize(have + static_cast<size_t>(available));
      int got = SDL_AudioStreamGet(stream, sound->samples.data() + have, available);
      sound->samples.resize(have + static_cast<size_t>(std::max(got, 0)));
      if (got <= 0) break;
    }
    if (sound->samples.size() > wanted) sound->samples.resize(wanted);
  }
  SDL_FreeAudioStream(stream);
  if (sound->samples.empty()) return nullptr;
  sound->chunk.reset(
      Mix_QuickLoad_RAW(sound->samples.data(), static_cast<Uint32>(sound->samples.size())));
  if (!sound->chunk) return nullptr;
  return sound;
}

int SdlMixerAudio::State::channelOf(unsigned id) const {
  if (id == 0) return -1;
  for (int channel = 0; channel < kMixChannels; ++channel) {
    if (channelOwner[channel] == id) return channel;
  }
  return -1;
}

int SdlMixerAudio::State::freeChannel() const {
  for (int channel = 0; channel < kMixChannels; ++channel) {
    if (!Mix_Playing(channel)) return channel;
  }
  return -1;
}

void SdlMixerAudio::State::applyChannelVolume(int channel) const {
  Mix_Volume(channel, mixVolume(channelGain[channel] * effectsVolume));
}

SdlMixerAudio::SdlMixerAudio() : state_(std::make_unique<State>()) {
  state_->openDevice();
}

SdlMixerAudio::~SdlMixerAudio() {
  state_->closeDevice();
}

bool SdlMixerAudio::isOpen() const {
  return state_->open;
}

void SdlMixerAudio::playMusic(const std::string& path, bool loop) {
  if (!state_->open) return;
  Mix_Music* music = state_->loadMusic(path);
  if (!music) return;
  Mix_VolumeMusic(mixVolume(state_->musicVolume));
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
    logWarning("audio: cannot play music \"" + path + "\": " + Mix_GetError());
  }
}

void SdlMixerAudio::stopMusic() {
  if (state_->open) Mix_HaltMusic();
}

void SdlMixerAudio::pauseMusic() {
  if (state_->open) Mix_PauseMusic();
}

void SdlMixerAudio::resumeMusic() {
  if (state_->open) Mix_ResumeMusic();
}

bool SdlMixerAudio::isMusicPlaying() const {
  return state_->open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudio::setMusicVolume(double volume) {
  // The exact value is kept: a fade reads it back as its starting point.
  state_->musicVolume = clampVolume(volume);
  if (state_->open) Mix_VolumeMusic(mixVolume(state_->musicVolume));
}

double SdlMixerAudio::musicVolume() const {
  return state_->musicVolume;
}

void SdlMixerAudio::setSoundVolume(double volume) {
  state_->effectsVolume = clampVolume(volume);
  if (!state_->open) return;
  for (int channel = 0; channel < kMixChannels; ++channel)
    state_->applyChannelVolume(channel);
}

double SdlMixerAudio::soundVolume() const {
  return state_->effectsVolume;
}

unsigned SdlMixerAudio::playSound(const std::string& path, bool loop, double rate, double pan,
                                  double gain) {
  if (!state_->open) return 0;
  Mix_Chunk* chunk = state_->loadEffect(path, rateKey(rate));
  if (!chunk) return 0;
  // Every channel busy is normal in a crowded moment: the effect is dropped.
  int channel = state_->freeChannel();
  if (channel < 0) return 0;

  state_->channelGain[channel] = clampVolume(gain);
  state_->applyChannelVolume(channel);
  double p = clampPan(pan);
  auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1.0)));
  auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1.0)));
  Mix_SetPanning(channel, left, right);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    logWarning("audio: cannot play effect \"" + path + "\": " + Mix_GetError());
    return 0;
  }
  unsigned id = state_->nextId++;
  if (state_->nextId == 0) state_->nextId = 1;  // 0 means "nothing plays"
  state_->channelOwner[channel] = id;
  return id;
}

void SdlMixerAudio::stopSound(unsigned id) {
  if (!state_->open) return;
  int channel = state_->channelOf(id);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  state_->channelOwner[channel] = 0;
}

void SdlMixerAudio::stopAllSounds() {
  if (!state_->open) return;
  Mix_HaltChannel(-1);
  std::fill(state_->channelOwner.begin(), state_->channelOwner.end(), 0);
}

void SdlMixerAudio::preloadMusic(const std::string& path) {
  if (state_->open) state_->loadMusic(path);
}

void SdlMixerAudio::preloadSound(const std::string& path) {
  if (state_->open) state_->loadEffect(path, 100);
}

bool SdlMixerAudio::isEffectPlaying(unsigned id) const {
  if (!state_->open) return false;
  int channel = state_->channelOf(id);
  return channel >= 0 && Mix_Playing(channel);
}

size_t SdlMixerAudio::effectFrames(const std::string& path, double rate) {
  if (!state_->open) return 0;
  Mix_Chunk* chunk = state_->loadEffect(path, rateKey(rate));
  if (!chunk) return 0;
  size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(state_->format) / 8) *
                      static_cast<size_t>(state_->channels);
  return frameBytes ? chunk->alen / frameBytes : 0;
}

size_t SdlMixerAudio::cachedEffectCount() const {
  return state_->effects.size();
}

}  // namespace engine
