// The game's one entry to the audio engine.
//
// Every sound has a ZtSound number. play() maps it to a file, plays
// background music on the single music channel (looping, never restarted
// while it is the music now playing) and effects on the effect channels,
// speeding the pitched effects up with the hero's attack pace. Stage music is
// chosen by the stage's music key. Packaged files ("sounds/...") are found
// through the resource search paths; downloaded ones live under the writable
// directory's "assets/sounds/". A file found nowhere is logged once and
// nothing plays. All state is process-wide; the functions are static.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SingletonRegistry.h"

// The sound numbers. 100 is "no music"; callers may also pass plain numbers.
enum ZtSound : int {
  ZT_SOUND_NONE = 100,
  ZT_SOUND_BGM_TOP = 101,
  ZT_SOUND_SE_TOUCH = 102,
  ZT_SOUND_EFFECT31 = 103,
  ZT_SOUND_SE_BUY = 104,
  ZT_SOUND_EFFECT6 = 105,
  ZT_SOUND_EFFECT7 = 106,
  ZT_SOUND_EFFECT14 = 107,
  ZT_SOUND_SE_COINGET = 108,
  ZT_SOUND_SE_VS_WIN = 109,
  ZT_SOUND_SE_BOSSALERT = 110,
  ZT_SOUND_SE_COINGETFIN = 111,
  ZT_SOUND_SE_LOST = 112,
  ZT_SOUND_SE_RUN = 113,
  ZT_SOUND_BGM_ARENA = 114,
  ZT_SOUND_SE_GACHA = 120,
  ZT_SOUND_SE_GACHA_GET_1 = 121,
  ZT_SOUND_SE_GACHA_GET_2 = 122,
  ZT_SOUND_SE_GACHA_GET_3 = 123,
  ZT_SOUND_SE_GACHA_GET_4 = 124,
  ZT_SOUND_SE_GACHA_GET_5 = 125,
  ZT_SOUND_SE_GACHA_GET_6 = 126,
  ZT_SOUND_BGM_GACHA = 127,
  ZT_SOUND_SE_MIX_SUCCESS = 128,
  ZT_SOUND_SE_MIX_FAILURE = 129,
  ZT_SOUND_SE_MIXING = 130,
  ZT_SOUND_SE_MOW = 131,
  ZT_SOUND_SE_LEVELUP = 132,
};

// Which channels stop() and volume() act on; any other value means both.
enum ZtSoundType : int {
  ZT_SOUND_TYPE_ALL = 0,
  ZT_SOUND_TYPE_BGM = 1,
  ZT_SOUND_TYPE_FX = 2,
};

class Sound {
 public:
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Plays a sound by number; the music already playing is left alone and an
  // unknown number plays nothing.
  static void play(int number);
  // Plays an effect looping at the given rate; returns its id for stopFx, or
  // 0 when nothing plays (music numbers, unknown numbers, missing files).
  static unsigned playFxLoop(int number, double rate);
  // Plays the music of a stage; the key must be integer text. The stage
  // whose music is playing is not restarted.
  static void playStageBgm(const std::string& stageKey);

  static void stopBgm();
  static void stop(int type);
  static void stopFx(unsigned effectId);
  static void pause();
  static void resume();
  // volume runs from 0.0 to 1.0.
  static void volume(int type, double volume);

  // Preloads the packaged music and effects.
  static void preLoadStatic();
  // Preloads the downloaded effects and the music of the given stage keys.
  static void preLoad(const std::vector<std::string>& stageKeys);

  // Where the hero's attack pace comes from; none means 1.0.
  static void setAttackSpeedProvider(std::function<double()> provider);

  // The music now playing: a sound number, a stage number, 100 for none, 0
  // before any music.
  static int getNowPlaying();
  // The id of the last effect started by play().
  static unsigned getFxId();

 private:
  friend class engine::Singleton<Sound>;
  Sound() = default;
  static Sound& state();

  // The full path of a file, or "" (logged once per file) when it is missing.
  std::string locate(const std::string& name);
  double playbackRate(bool pitched) const;

  int nowPlaying_ = 0;
  unsigned fxId_ = 0;
  std::function<double()> attackSpeed_;
  std::set<std::string> reportedMissing_;
};
