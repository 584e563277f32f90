/*
 * Checks which requests the sound layer sends to the audio output, without playing anything: a
 * silent output records them, and the tests read back their operation, path, rate and id. The
 * sound files hold only the text "mp3", as it is their presence that counts. Sound remembers the
 * current music and the last effect between calls, so the order of play and stop calls within a
 * test matters. The fade tests step a SoundFade by hand over the same output and read the music
 * volume it sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestEnvironment.h"
#include "engine/audio/SilentAudio.h"
#include "frame/Sound.h"
#include "frame/SoundFade.h"

namespace {

using engine::AudioOp;
using engine::AudioRequest;

class SoundTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto silent = std::make_unique<engine::SilentAudio>();
    // The raw pointer has to be taken before the move, which leaves `silent` empty. The installed
    // output owns the object from then on.
    audio_ = silent.get();
    engine::AudioOutput::install(std::move(silent));
  }

  // Puts every file of the sound table where the game looks for it.
  void installAllSounds() {
    // These ship with the game and go below the content root. The names in the second loop belong
    // to the writable directory, where downloads land.
    for (const char* name :
         {"bgm_top",        "se_touch",       "se_buy",         "se_coinget",     "se_vs_win",
          "se_bossalert",   "se_coingetfin",  "se_lost",        "se_run",         "bgm_arena",
          "se_gacha",       "se_gacha_get_1", "se_gacha_get_2", "se_gacha_get_3", "se_gacha_get_4",
          "se_gacha_get_5", "se_gacha_get_6", "bgm_gacha",      "se_mix_success", "se_mix_failure",
          "se_mixing",      "se_mow",         "se_levelup"}) {
      writeContent(std::string("sounds/") + name + ".mp3", "mp3");
    }
    for (const char* name : {"effect31", "effect6", "effect7", "effect14", "bgm_stage_1",
                             "bgm_stage_2", "bgm_stage_3", "bgm_stage_4"}) {
      writeFile(downloaded(name), "mp3");
    }
  }

  std::string packaged(const std::string& name) const {
    return contentRoot() + "/sounds/" + name + ".mp3";
  }
  std::string downloaded(const std::string& name) const {
    return writable() + "assets/sounds/" + name + ".mp3";
  }

  // The result is a copy made at the time of the call. A test that plays something more has to ask
  // again to see the new requests.
  std::vector<AudioRequest> of(AudioOp op) const { return audio_->requestsOf(op); }

  // Not owned; it points at the output handed over in SetUp() and must not be deleted here.
  engine::SilentAudio* audio_ = nullptr;
};

TEST_F(SoundTest, MusicAlreadyPlayingIsNotRestarted) {
  installAllSounds();
  // 0 means that no music was ever started; after a stop the number reads 100 instead.
  EXPECT_EQ(Sound::getNowPlaying(), 0);
  Sound::play(ZT_SOUND_BGM_TOP);
  Sound::play(ZT_SOUND_BGM_TOP);
  auto music = of(AudioOp::PlayMusic);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].path, packaged("bgm_top"));
  EXPECT_TRUE(music[0].loop);
  EXPECT_EQ(Sound::getNowPlaying(), 101);

  Sound::play(114);
  music = of(AudioOp::PlayMusic);
  ASSERT_EQ(music.size(), 2u);
  EXPECT_EQ(music[1].path, packaged("bgm_arena"));
  EXPECT_EQ(Sound::getNowPlaying(), 114);
}

// The rate of a pitched effect is 2 - speed, so a speed of 0.5 gives 1.5 and 1.2 gives 0.8.
// Effects such as 102 and 104 stay at 1.0 whatever the speed.
TEST_F(SoundTest, EffectRateFollowsAttackSpeedForPitchedEffectsOnly) {
  installAllSounds();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double speed;
    int number;
    std::string path;
    double rate;
  };
  const std::vector<Case> cases = {
      {0.5, 103, downloaded("effect31"), 1.5},
      {1.0, 103, downloaded("effect31"), 1.0},
      {0.8, 108, packaged("se_coinget"), 1.2},
      {1.2, 132, packaged("se_levelup"), 0.8},
      {0.5, 102, packaged("se_touch"), 1.0},
      {0.5, 104, packaged("se_buy"), 1.0},
      // A pace so slow that 2 - speed is not a rate, or no pace at all.
      {2.5, 105, downloaded("effect6"), 0.25},
      {nan, 106, downloaded("effect7"), 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("number " + std::to_string(c.number) + " speed " + std::to_string(c.speed));
    // The lambda keeps its own copy of the speed, so it does not depend on the case table staying
    // alive.
    Sound::setAttackSpeedProvider([speed = c.speed] { return speed; });
    // Without this the requests of earlier cases would pile up and the size check below would fail
    // from the second case on.
    audio_->clearRequests();
    Sound::play(c.number);
    auto effects = of(AudioOp::PlayEffect);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].path, c.path);
    // For a speed of 2.5 the formula gives -0.5, which is raised to 0.25. A speed that is not a
    // number falls back to 1.0.
    EXPECT_DOUBLE_EQ(effects[0].rate, c.rate);
    EXPECT_FALSE(effects[0].loop);
    EXPECT_EQ(effects[0].pan, 0.0);
    EXPECT_EQ(effects[0].gain, 1.0);
    EXPECT_EQ(Sound::getFxId(), effects[0].id);
  }

  // With no provider there is no pace to follow, so even the pitched effect 108 plays at 1.0.
  Sound::setAttackSpeedProvider(nullptr);
  audio_->clearRequests();
  Sound::play(108);
  EXPECT_EQ(of(AudioOp::PlayEffect).at(0).rate, 1.0);
}

TEST_F(SoundTest, StopRulesByType) {
  installAllSounds();
  Sound::play(101);
  Sound::play(108);
  unsigned lastEffect = Sound::getFxId();

  // Stopping effects by type reaches only the last one that play() started, by its id, and leaves
  // the music number alone.
  Sound::stop(ZT_SOUND_TYPE_FX);
  ASSERT_EQ(of(AudioOp::StopEffect).size(), 1u);
  EXPECT_EQ(of(AudioOp::StopEffect)[0].id, lastEffect);
  EXPECT_EQ(Sound::getNowPlaying(), 101);

  // Any other type stops the effects and forgets the music, which keeps
  // playing; asking for the same music then starts it again.
  Sound::stop(7);
  EXPECT_EQ(of(AudioOp::StopAllEffects).size(), 1u);
  EXPECT_TRUE(of(AudioOp::StopMusic).empty());
  EXPECT_TRUE(audio_->isMusicPlaying());
  // 100 is no playable number, so the next play(101) does not count as a repeat and sends a second
  // request.
  EXPECT_EQ(Sound::getNowPlaying(), 100);
  Sound::play(101);
  EXPECT_EQ(of(AudioOp::PlayMusic).size(), 2u);

  Sound::stop(ZT_SOUND_TYPE_BGM);
  EXPECT_EQ(of(AudioOp::StopMusic).size(), 1u);
  EXPECT_FALSE(audio_->isMusicPlaying());
  EXPECT_EQ(Sound::getNowPlaying(), 100);
  Sound::play(101);
  // The requests are never cleared in this test, so the count covers all three starts of the same
  // music.
  EXPECT_EQ(of(AudioOp::PlayMusic).size(), 3u);
}

TEST_F(SoundTest, StageMusicByIntegerKey) {
  installAllSounds();
  Sound::playStageBgm("3");
  Sound::playStageBgm("3");
  Sound::playStageBgm("03");  // the same stage number
  auto music = of(AudioOp::PlayMusic);
  // Keys are compared as numbers, so "03" is the stage 3 already playing and the three calls make
  // one request.
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].path, downloaded("bgm_stage_3"));
  EXPECT_TRUE(music[0].loop);
  EXPECT_EQ(Sound::getNowPlaying(), 3);

  Sound::playStageBgm("4");
  EXPECT_EQ(of(AudioOp::PlayMusic).size(), 2u);
  EXPECT_EQ(Sound::getNowPlaying(), 4);

  // Keys come from a downloaded table and become file names.
  for (const char* key : {"", "../../x", "2a", "99999999999"}) {
    // None of these is a whole number that fits an int: one is empty, one is a path, one ends in a
    // letter and one is too large. Each must leave the current stage music alone.
    Sound::playStageBgm(key);
  }
  EXPECT_EQ(of(AudioOp::PlayMusic).size(), 2u);
  EXPECT_EQ(Sound::getNowPlaying(), 4);
  EXPECT_TRUE(logContains("../../x"));
}

TEST_F(SoundTest, NumbersWithoutAFilePlayNothing) {
  // With every file in place, silence below comes from the number itself and not from a missing
  // file.
  installAllSounds();
  for (int number : {0, 99, 100, 115, 119, 133, -1})
    Sound::play(number);
  // 101 and 114 do have files, but they are music, and playFxLoop() takes effects only. It returns
  // 0 when nothing was started.
  for (int number : {101, 114, 127, 100, 140}) {
    EXPECT_EQ(Sound::playFxLoop(number, 1.0), 0u) << number;
  }
  EXPECT_TRUE(audio_->requests().empty());
  EXPECT_EQ(Sound::getNowPlaying(), 0);
}

TEST_F(SoundTest, LoopingEffectRunsUntilStopped) {
  installAllSounds();
  // Through play() this pace would give effect 108 a rate of 1.5, so the 2.0 expected below can
  // only come from the argument.
  Sound::setAttackSpeedProvider([] { return 0.5; });
  unsigned id = Sound::playFxLoop(108, 2.0);
  ASSERT_NE(id, 0u);
  auto effects = of(AudioOp::PlayEffect);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_TRUE(effects[0].loop);
  EXPECT_EQ(effects[0].rate, 2.0);  // the caller's rate, not the attack pace
  EXPECT_EQ(effects[0].path, packaged("se_coinget"));
  EXPECT_NE(Sound::getFxId(), id);  // only play() sets the last effect
  EXPECT_TRUE(audio_->isEffectLive(id));
  Sound::stopFx(id);
  EXPECT_FALSE(audio_->isEffectLive(id));
}

TEST_F(SoundTest, MissingFileIsLoggedOnceAndPlaysNothing) {
  Sound::play(101);
  Sound::play(101);
  Sound::play(103);
  EXPECT_TRUE(audio_->requests().empty());
  // A start that failed is not remembered as the current music. Otherwise the play(101) at the end
  // would be taken for a repeat and stay silent.
  EXPECT_EQ(Sound::getNowPlaying(), 0);
  EXPECT_TRUE(logContains("sounds/bgm_top.mp3"));
  EXPECT_TRUE(logContains("effect31.mp3"));
  size_t musicLines = 0;
  for (const auto& line : logLines())
    musicLines += line.find("bgm_top") != std::string::npos;
  // Music 101 was asked for twice, yet its missing file is reported once, so a sound requested
  // again and again does not flood the log.
  EXPECT_EQ(musicLines, 1u);

  // The file arriving later (a content download) is picked up.
  installAllSounds();
  Sound::play(101);
  EXPECT_EQ(of(AudioOp::PlayMusic).size(), 1u);
}

TEST_F(SoundTest, VolumeAndPauseReachTheirChannels) {
  Sound::volume(ZT_SOUND_TYPE_BGM, 0.5);
  EXPECT_EQ(audio_->musicVolume(), 0.5);
  EXPECT_EQ(audio_->soundVolume(), 1.0);
  Sound::volume(ZT_SOUND_TYPE_FX, 0.25);
  EXPECT_EQ(audio_->musicVolume(), 0.5);
  EXPECT_EQ(audio_->soundVolume(), 0.25);
  // Type 0 addresses both channels, and 1.5 is cut to the top of the range, 1.0.
  Sound::volume(0, 1.5);  // both, clamped
  EXPECT_EQ(audio_->musicVolume(), 1.0);
  EXPECT_EQ(audio_->soundVolume(), 1.0);

  Sound::pause();
  Sound::resume();
  EXPECT_EQ(of(AudioOp::PauseMusic).size(), 1u);
  EXPECT_EQ(of(AudioOp::ResumeMusic).size(), 1u);
}

// Reduces the recorded requests to operation and path, in the order they were made. No operation
// is filtered out, so a stray play request would also break the comparisons below.
std::vector<std::pair<AudioOp, std::string>> preloads(const engine::SilentAudio& audio) {
  std::vector<std::pair<AudioOp, std::string>> list;
  for (const auto& request : audio.requests())
    list.emplace_back(request.op, request.path);
  return list;
}

TEST_F(SoundTest, PreLoadStaticHandsOverEveryPackagedFile) {
  installAllSounds();
  Sound::preLoadStatic();
  auto music = [this](const char* name) {
    return std::make_pair(AudioOp::PreloadMusic, packaged(name));
  };
  auto effect = [this](const char* name) {
    return std::make_pair(AudioOp::PreloadEffect, packaged(name));
  };
  // Order matters in this comparison. The downloaded files are installed too but must not appear,
  // since only packaged sounds belong to this step.
  const std::vector<std::pair<AudioOp, std::string>> expected = {
      music("bgm_top"),         effect("se_touch"),       effect("se_buy"),
      effect("se_coinget"),     effect("se_vs_win"),      effect("se_bossalert"),
      effect("se_coingetfin"),  effect("se_lost"),        effect("se_run"),
      music("bgm_arena"),       effect("se_gacha"),       effect("se_gacha_get_1"),
      effect("se_gacha_get_2"), effect("se_gacha_get_3"), effect("se_gacha_get_4"),
      effect("se_gacha_get_5"), effect("se_gacha_get_6"), music("bgm_gacha"),
      effect("se_mix_success"), effect("se_mix_failure"), effect("se_mixing"),
      effect("se_mow"),         effect("se_levelup"),
  };
  EXPECT_EQ(preloads(*audio_), expected);
}

TEST_F(SoundTest, PreLoadHandsOverDownloadedEffectsAndStageMusic) {
  installAllSounds();
  Sound::preLoad({"1", "4", "9", "x"});  // 9 is not downloaded, x is no key
  const std::vector<std::pair<AudioOp, std::string>> expected = {
      {AudioOp::PreloadEffect, downloaded("effect31")},
      {AudioOp::PreloadEffect, downloaded("effect6")},
      {AudioOp::PreloadEffect, downloaded("effect7")},
      {AudioOp::PreloadEffect, downloaded("effect14")},
      {AudioOp::PreloadMusic, downloaded("bgm_stage_1")},
      {AudioOp::PreloadMusic, downloaded("bgm_stage_4")},
  };
  // The effects come first, then the stage music in the order of the keys given. The two unusable
  // keys add no request and do not stop the others.
  EXPECT_EQ(preloads(*audio_), expected);
  EXPECT_TRUE(logContains("bgm_stage_9.mp3"));
}

TEST_F(SoundTest, PackagedCopyServesUntilTheSoundIsDownloaded) {
  writeContent("sounds/effect31.mp3", "mp3");
  writeContent("sounds/bgm_stage_2.mp3", "mp3");
  // The other downloaded effects exist in neither place, so they are skipped and only the two
  // packaged copies are handed over.
  Sound::preLoad({"2"});
  const std::vector<std::pair<AudioOp, std::string>> packagedOnly = {
      {AudioOp::PreloadEffect, packaged("effect31")},
      {AudioOp::PreloadMusic, packaged("bgm_stage_2")},
  };
  EXPECT_EQ(preloads(*audio_), packagedOnly);

  writeFile(downloaded("effect31"), "mp3");
  // Both copies exist now and the downloaded one wins. The path is looked up at play time, so the
  // earlier preload does not pin the packaged file.
  Sound::play(103);
  ASSERT_EQ(of(AudioOp::PlayEffect).size(), 1u);
  EXPECT_EQ(of(AudioOp::PlayEffect)[0].path, downloaded("effect31"));
}

// Adds nothing to the fixture; it only gives the fade tests a suite name of their own.
class SoundFadeTest : public SoundTest {};

// Steps a fade the way an action runner does: the first step starts it.
void runFade(SoundFade& fade, const std::vector<double>& steps) {
  for (double dt : steps)
    fade.step(dt);
}

TEST_F(SoundFadeTest, MovesFromTheStartVolumeToTheTarget) {
  audio_->setMusicVolume(0.8);
  auto fade = SoundFade::create(1.0, 0.0, false);
  fade->start(nullptr);
  audio_->setMusicVolume(0.3);  // read at start, not followed later
  struct Step {
    double dt;
    double volume;
  };
  // The fade lasts 1.0 from 0.8 down to 0. After 0.25 the volume is 0.8 * 0.75 = 0.6, after 0.75
  // it is 0.2, and the last step overshoots to 1.25 but stays at the target.
  for (const Step& s : {Step{0.0, 0.8}, Step{0.25, 0.6}, Step{0.5, 0.2}, Step{0.5, 0.0}}) {
    fade->step(s.dt);
    EXPECT_NEAR(audio_->musicVolume(), s.volume, 1e-9);
  }
  EXPECT_TRUE(fade->isDone());
  // The third argument of create() was false, so stopping leaves the music running.
  fade->stop();
  EXPECT_TRUE(of(AudioOp::PauseMusic).empty());
}

TEST_F(SoundFadeTest, PausesTheMusicWhenItStops) {
  audio_->playMusic("music.mp3", true);
  audio_->setMusicVolume(0.2);
  auto fade = SoundFade::create(0.5, 0.6, true);
  fade->start(nullptr);
  // The leading 0.0 is the step that starts the fade. A quarter of a second is then half of its
  // 0.5, and halfway from 0.2 to 0.6 is 0.4.
  runFade(*fade, {0.0, 0.25});
  EXPECT_NEAR(audio_->musicVolume(), 0.4, 1e-9);
  EXPECT_TRUE(of(AudioOp::PauseMusic).empty());
  runFade(*fade, {0.25});
  EXPECT_NEAR(audio_->musicVolume(), 0.6, 1e-9);
  fade->stop();
  // The second stop() must not send another pause.
  fade->stop();
  EXPECT_EQ(of(AudioOp::PauseMusic).size(), 1u);
  EXPECT_FALSE(audio_->isMusicPlaying());

  // A fade that never started has nothing to pause.
  auto unused = SoundFade::create(1.0, 0.0, true);
  unused->stop();
  EXPECT_EQ(of(AudioOp::PauseMusic).size(), 1u);
}

TEST_F(SoundFadeTest, ZeroLengthFadeJumpsToTheTarget) {
  audio_->setMusicVolume(1.0);
  auto fade = SoundFade::create(0.0, 0.5, false);
  fade->start(nullptr);
  // A length of zero gives no ratio of elapsed time to work with, so a single step has to finish
  // the fade at its target.
  fade->step(0.0);
  EXPECT_TRUE(fade->isDone());
  EXPECT_EQ(audio_->musicVolume(), 0.5);
}

}  // namespace
