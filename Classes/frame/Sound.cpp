/*
 * Turns sound numbers and stage keys into file paths and hands these to the audio output. Numbers
 * are looked up in kSounds, stage keys become a file name, and both go through locate(), whose
 * empty answer ends the request before anything is played or remembered. Table music and stage
 * music share nowPlaying_, so starting one replaces the other's number. Preloading takes the same
 * route to the files but leaves nowPlaying_ alone.
 */
#include "frame/Sound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

// Bgm goes to the music channel, the other two to the effect channels. Effect plays at rate 1.0,
// while PitchedEffect takes its rate from the attack pace.
enum class Kind { Bgm, Effect, PitchedEffect };

// `downloaded` decides whether fileName() puts the writable assets folder in front, and also
// whether preLoad() or preLoadStatic() handles the entry.
struct SoundEntry {
  int number;
  const char* file;  // packaged name, or the name below "assets/" when downloaded
  bool downloaded;
  Kind kind;
};

// Numbers must be unique, as findSound() returns the first match. The Bgm entries here are all
// packaged; preLoad() relies on that, since it preloads each downloaded entry as an effect.
constexpr SoundEntry kSounds[] = {
    {101, "sounds/bgm_top.mp3", false, Kind::Bgm},
    {102, "sounds/se_touch.mp3", false, Kind::Effect},
    {103, "sounds/effect31.mp3", true, Kind::PitchedEffect},
    {104, "sounds/se_buy.mp3", false, Kind::Effect},
    {105, "sounds/effect6.mp3", true, Kind::PitchedEffect},
    {106, "sounds/effect7.mp3", true, Kind::PitchedEffect},
    {107, "sounds/effect14.mp3", true, Kind::PitchedEffect},
    {108, "sounds/se_coinget.mp3", false, Kind::PitchedEffect},
    {109, "sounds/se_vs_win.mp3", false, Kind::PitchedEffect},
    {110, "sounds/se_bossalert.mp3", false, Kind::PitchedEffect},
    {111, "sounds/se_coingetfin.mp3", false, Kind::PitchedEffect},
    {112, "sounds/se_lost.mp3", false, Kind::PitchedEffect},
    {113, "sounds/se_run.mp3", false, Kind::PitchedEffect},
    {114, "sounds/bgm_arena.mp3", false, Kind::Bgm},
    {120, "sounds/se_gacha.mp3", false, Kind::PitchedEffect},
    {121, "sounds/se_gacha_get_1.mp3", false, Kind::PitchedEffect},
    {122, "sounds/se_gacha_get_2.mp3", false, Kind::PitchedEffect},
    {123, "sounds/se_gacha_get_3.mp3", false, Kind::PitchedEffect},
    {124, "sounds/se_gacha_get_4.mp3", false, Kind::PitchedEffect},
    {125, "sounds/se_gacha_get_5.mp3", false, Kind::PitchedEffect},
    {126, "sounds/se_gacha_get_6.mp3", false, Kind::PitchedEffect},
    {127, "sounds/bgm_gacha.mp3", false, Kind::Bgm},
    {128, "sounds/se_mix_success.mp3", false, Kind::PitchedEffect},
    {129, "sounds/se_mix_failure.mp3", false, Kind::PitchedEffect},
    {130, "sounds/se_mixing.mp3", false, Kind::PitchedEffect},
    {131, "sounds/se_mow.mp3", false, Kind::PitchedEffect},
    {132, "sounds/se_levelup.mp3", false, Kind::PitchedEffect},
};

// Gives null for numbers outside the table, among them ZT_SOUND_NONE and the gap from 115 to 119.
const SoundEntry* findSound(int number) {
  for (const auto& entry : kSounds) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// Downloaded content lives in the writable directory's "assets" folder.
std::string assetsDir() {
  return engine::Files::getInstance().writableDir() + "assets";
}

// A packaged name stays relative, so that the search paths resolve it.
std::string fileName(const SoundEntry& entry) {
  return entry.downloaded ? assetsDir() + "/" + entry.file : entry.file;
}

std::string stageMusicName(const std::string& stageKey) {
  return assetsDir() + "/sounds/bgm_stage_" + stageKey + ".mp3";
}

// Stage keys come from a downloadable table and end up in a file name, so only
// plain integer text is accepted.
std::optional<int> stageNumber(const std::string& stageKey) {
  int value = 0;
  const char* end = stageKey.data() + stageKey.size();
  // from_chars stops at the first character that does not fit, so "12a" is caught by ptr != end
  // and a number too large for int by ec. A leading "-" is accepted, a "+" or a space is not.
  auto [ptr, ec] = std::from_chars(stageKey.data(), end, value);
  if (stageKey.empty() || ec != std::errc() || ptr != end) {
    engine::logWarning("sound: stage music key is not a number: \"" + stageKey + "\"");
    return std::nullopt;
  }
  return value;
}

engine::AudioOutput& audio() {
  return engine::AudioOutput::current();
}

}  // namespace

Sound& Sound::state() {
  return engine::Singleton<Sound>::instance();
}

std::string Sound::locate(const std::string& name) {
  auto& files = engine::Files::getInstance();
  // Battle sounds are asked for many times a second: where each was found is
  // remembered until the search order changes (a content update resets it).
  std::string path = files.resolveRemembered(name);
  // Until a content update has downloaded a sound, the copy packaged with the
  // game under the same name serves.
  const std::string downloaded = assetsDir() + "/";
  // Cuts the assets folder off the front, so that its "/sounds/effect6.mp3" is searched for as
  // "sounds/effect6.mp3".
  if (path.empty() && name.starts_with(downloaded))
    path = files.resolveRemembered(std::string_view(name).substr(downloaded.size()));
  // Battle effects repeat many times a second: one line per missing file.
  if (path.empty() && reportedMissing_.insert(name).second) {
    engine::logWarning("sound: file not found: " + name);
  }
  return path;
}

// The pace is an interval, so a smaller value means faster attacks and a higher rate: 0.5 gives
// 1.5 and 1.2 gives 0.8, within the output's limits. At 2.5 the sum is -0.5, which the clamp
// raises to kMinRate.
double Sound::playbackRate(bool pitched) const {
  if (!pitched || !attackSpeed_) return 1.0;
  double speed = attackSpeed_();
  if (!std::isfinite(speed) || speed == 1.0) return 1.0;
  // A slow pace (interval near or above 2 s) would give no or negative rate.
  return std::clamp(2.0 - speed, engine::AudioOutput::kMinRate, engine::AudioOutput::kMaxRate);
}

void Sound::play(int number) {
  Sound& self = state();
  if (number == self.nowPlaying_) return;
  const SoundEntry* entry = findSound(number);
  if (!entry) return;
  std::string path = self.locate(fileName(*entry));
  if (path.empty()) return;
  if (entry->kind == Kind::Bgm) {
    audio().playMusic(path, true);
    // Set only after a path was found: music with a missing file leaves the former number in
    // place, and a later call tries again.
    self.nowPlaying_ = number;
    return;
  }
  double rate = self.playbackRate(entry->kind == Kind::PitchedEffect);
  // Each effect overwrites the id, so stop(ZT_SOUND_TYPE_FX) reaches only the last one started
  // here.
  self.fxId_ = audio().playSound(path, false, rate, 0.0, 1.0);
}

// The id is not kept in fxId_, so the caller must hold on to it to end the loop with stopFx(). The
// rate is used as given, without the attack pace.
unsigned Sound::playFxLoop(int number, double rate) {
  const SoundEntry* entry = findSound(number);
  if (!entry || entry->kind == Kind::Bgm) return 0;
  std::string path = state().locate(fileName(*entry));
  if (path.empty()) return 0;
  return audio().playSound(path, true, rate, 0.0, 1.0);
}

void Sound::playStageBgm(const std::string& stageKey) {
  Sound& self = state();
  std::optional<int> stage = stageNumber(stageKey);
  // Stages are compared as numbers, so "7" and "07" are the same stage here, although the file
  // name is built from the key's text.
  if (!stage || *stage == self.nowPlaying_) return;
  std::string path = self.locate(stageMusicName(stageKey));
  if (path.empty()) return;
  audio().playMusic(path, true);
  self.nowPlaying_ = *stage;
}

void Sound::stopBgm() {
  audio().stopMusic();
  // Without this, play() would take the stopped music for the one still playing and refuse to
  // start it again.
  state().nowPlaying_ = ZT_SOUND_NONE;
}

void Sound::stop(int type) {
  switch (type) {
    case ZT_SOUND_TYPE_BGM: stopBgm(); break;
    case ZT_SOUND_TYPE_FX: audio().stopSound(state().fxId_); break;
    default:
      // The music keeps playing, but is forgotten: the next play of it
      // starts it again from the beginning.
      audio().stopAllSounds();
      state().nowPlaying_ = ZT_SOUND_NONE;
      break;
  }
}

void Sound::stopFx(unsigned effectId) {
  audio().stopSound(effectId);
}

// nowPlaying_ is kept, so play() with the same music number does nothing while paused; resume() is
// the way back.
void Sound::pause() {
  audio().pauseMusic();
}

void Sound::resume() {
  audio().resumeMusic();
}

void Sound::volume(int type, double volume) {
  // Each test excludes the opposite type, which is how a value other than BGM or FX sets both
  // volumes.
  if (type != ZT_SOUND_TYPE_FX) audio().setMusicVolume(volume);
  if (type != ZT_SOUND_TYPE_BGM) audio().setSoundVolume(volume);
}

void Sound::preLoadStatic() {
  Sound& self = state();
  for (const auto& entry : kSounds) {
    if (entry.downloaded) continue;
    std::string path = self.locate(entry.file);
    if (path.empty()) continue;
    if (entry.kind == Kind::Bgm) {
      audio().preloadMusic(path);
    } else {
      audio().preloadSound(path);
    }
  }
}

void Sound::preLoad(const std::vector<std::string>& stageKeys) {
  Sound& self = state();
  for (const auto& entry : kSounds) {
    if (!entry.downloaded) continue;
    std::string path = self.locate(fileName(entry));
    if (!path.empty()) audio().preloadSound(path);
  }
  for (const auto& key : stageKeys) {
    // A bad key is logged and skipped, and the remaining stages are still preloaded.
    if (!stageNumber(key)) continue;
    std::string path = self.locate(stageMusicName(key));
    if (!path.empty()) audio().preloadMusic(path);
  }
}

// The provider is called anew for each pitched effect that play() starts, so whatever it captures
// must live as long as it is set.
void Sound::setAttackSpeedProvider(std::function<double()> provider) {
  state().attackSpeed_ = std::move(provider);
}

int Sound::getNowPlaying() {
  return state().nowPlaying_;
}

unsigned Sound::getFxId() {
  return state().fxId_;
}
