/*
 * Plays a short generated tone through the SDL mixer backend, with a dummy audio driver so that no
 * real device is needed. Each test opens its own audio object after the driver has been chosen in
 * the environment, because SDL reads that choice when audio is opened. The tests cover effect ids,
 * cached copies per playback rate, music state and volume, and what happens with unreadable files
 * or without a device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestEnvironment.h"
#include "engine/backend/sdl/SdlMixerAudio.h"

namespace {

// A mono 16-bit WAV of a quiet sine tone.
std::string sineWav(int frequency, int frames) {
  // WAV numbers are little-endian. Writing them byte by byte gives the same file on any machine.
  auto put32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [](std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
  std::string wav = "RIFF";
  // The RIFF size counts what follows its own field: the 44 header bytes less the first 8, plus
  // the samples.
  put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, static_cast<uint32_t>(frequency));
  // Bytes per second: at 22050 Hz with one channel of two bytes this is 44100.
  put32(wav, static_cast<uint32_t>(frequency) * 2);
  put16(wav, 2);
  put16(wav, 16);
  wav += "data";
  put32(wav, dataBytes);
  for (int i = 0; i < frames; ++i) {
    double s = 0.2 * std::sin(2 * M_PI * 440.0 * i / frequency);
    // Goes through the signed type first, since converting a negative double straight to an
    // unsigned type is undefined.
    put16(wav, static_cast<uint16_t>(static_cast<int16_t>(s * 32767)));
  }
  return wav;
}

class SdlMixerAudioTest : public GameTest {
 protected:
  // The final 0 passed to setenv keeps a driver that is already set.
  void SetUp() override {
    GameTest::SetUp();
    // The test runner sets the dummy driver; a direct run gets it too.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    tone_ = root() + "/tone.wav";
    writeFile(tone_, sineWav(22050, 11025));  // half a second
  }

  std::string tone_;
};

TEST_F(SdlMixerAudioTest, EffectIdsStopOnlyTheirOwnSound) {
  engine::SdlMixerAudio audio;
  ASSERT_TRUE(audio.isOpen());
  unsigned first = audio.playSound(tone_, true, 1.0, -0.5, 0.8);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(audio.isEffectPlaying(first));
  audio.stopSound(first);
  EXPECT_FALSE(audio.isEffectPlaying(first));

  // The next effect may reuse the channel; the old id must not reach it.
  unsigned second = audio.playSound(tone_, true, 1.0, 0.0, 1.0);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  // Three ids that must stop nothing: one already stopped, the 0 that a failed play returns, and
  // one that was never given out.
  audio.stopSound(first);
  audio.stopSound(0);
  audio.stopSound(987654);
  EXPECT_TRUE(audio.isEffectPlaying(second));

  unsigned third = audio.playSound(tone_, true, 1.5, 1.0, 0.5);
  audio.setSoundVolume(0.5);
  audio.stopAllSounds();
  EXPECT_FALSE(audio.isEffectPlaying(second));
  EXPECT_FALSE(audio.isEffectPlaying(third));
}

TEST_F(SdlMixerAudioTest, RatesPlayResampledCopiesCachedPerHundredth) {
  engine::SdlMixerAudio audio;
  ASSERT_TRUE(audio.isOpen());
  // Asking for the length loads the effect, so the cache holds one entry afterwards.
  size_t original = audio.effectFrames(tone_, 1.0);
  ASSERT_GT(original, 0u);
  EXPECT_EQ(audio.cachedEffectCount(), 1u);

  struct Case {
    double rate;
    double lengthFactor;
  };
  // Playing faster means fewer frames: rate 2.0 halves the length. Each of the three rates adds a
  // copy, which makes four with the original.
  for (const Case& c : {Case{2.0, 0.5}, Case{0.5, 2.0}, Case{1.5, 1 / 1.5}}) {
    SCOPED_TRACE(c.rate);
    double frames = static_cast<double>(audio.effectFrames(tone_, c.rate));
    // The tolerance leaves room for rounding to whole frames.
    EXPECT_NEAR(frames / static_cast<double>(original), c.lengthFactor, 0.001);
  }
  EXPECT_EQ(audio.cachedEffectCount(), 4u);

  // 1.504 rounds to the copy made for 1.5; 1.51 needs its own.
  audio.effectFrames(tone_, 1.504);
  EXPECT_EQ(audio.cachedEffectCount(), 4u);
  audio.effectFrames(tone_, 1.51);
  EXPECT_EQ(audio.cachedEffectCount(), 5u);

  // Rates that are no rate play at 1.0; extreme ones are held to the range.
  EXPECT_EQ(audio.effectFrames(tone_, std::nan("")), original);
  EXPECT_EQ(audio.effectFrames(tone_, -1.0), original);
  EXPECT_NEAR(static_cast<double>(audio.effectFrames(tone_, 100.0)) / static_cast<double>(original),
              1 / engine::AudioOutput::kMaxRate, 0.001);
  EXPECT_NE(audio.playSound(tone_, false, 1.25, 0.0, 1.0), 0u);
}

TEST_F(SdlMixerAudioTest, MusicPlaysPausesAndKeepsItsVolume) {
  engine::SdlMixerAudio audio;
  ASSERT_TRUE(audio.isOpen());
  audio.preloadMusic(tone_);
  audio.playMusic(tone_, true);
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());

  // The exact value comes back (a fade starts from it), clamped to 0..1.
  audio.setMusicVolume(0.37);
  // The mixer itself works in whole steps up to 128, where 0.37 would come back as 47/128, about
  // 0.367. The exact value therefore has to be stored separately.
  EXPECT_EQ(audio.musicVolume(), 0.37);
  audio.setMusicVolume(3.0);
  EXPECT_EQ(audio.musicVolume(), 1.0);
  audio.setSoundVolume(-1.0);
  EXPECT_EQ(audio.soundVolume(), 0.0);
}

TEST_F(SdlMixerAudioTest, UnloadableFilesAreLoggedOnceAndPlayNothing) {
  engine::SdlMixerAudio audio;
  ASSERT_TRUE(audio.isOpen());
  std::string missing = root() + "/missing.mp3";
  std::string broken = root() + "/broken.mp3";
  writeFile(broken, "not a sound at all");
  // Asks for the same bad files again and again, as an effect and as music, because the log may
  // name each only once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(audio.playSound(missing, false, 1.0, 0.0, 1.0), 0u);
    EXPECT_EQ(audio.playSound(broken, true, 1.5, 0.0, 1.0), 0u);
    audio.playMusic(missing, true);
  }
  audio.preloadSound(broken);
  EXPECT_FALSE(audio.isMusicPlaying());

  // Counts the log lines that name the missing file, each match adding 1. Six requests were made
  // for it.
  size_t lines = 0;
  for (const auto& line : logLines())
    lines += line.find("missing.mp3") != std::string::npos;
  EXPECT_EQ(lines, 1u);  // once per file, however it was asked for
  EXPECT_TRUE(logContains("broken.mp3"));
}

TEST_F(SdlMixerAudioTest, NoDeviceMeansSilenceNotAFailure) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner block closes this object before the driver name is put back.
    engine::SdlMixerAudio audio;
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.playSound(tone_, false, 1.0, 0.0, 1.0), 0u);
    audio.playMusic(tone_, true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.setMusicVolume(0.5);
    // The volume is remembered even though there is no mixer to apply it to.
    EXPECT_EQ(audio.musicVolume(), 0.5);
    audio.pauseMusic();
    audio.stopAllSounds();
  }
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_TRUE(logContains("sound is off"));
}

// The placeholder sounds made at build time must be files the mixer can read.
TEST_F(SdlMixerAudioTest, GeneratedPlaceholderSoundsDecode) {
  std::filesystem::path dir = std::filesystem::path(ZENTREL_GENERATED_DIR) / "sounds";
  // A build without placeholder sounds skips this test instead of failing it.
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no placeholder sounds were made";
  engine::SdlMixerAudio audio;
  ASSERT_TRUE(audio.isOpen());
  int checked = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (file.path().extension() != ".mp3") continue;
    SCOPED_TRACE(file.path().string());
    EXPECT_GT(audio.effectFrames(file.path().string(), 1.0), 0u);
    ++checked;
  }
  // Without the count, a directory with no mp3 files would pass unnoticed.
  EXPECT_GT(checked, 0);
  EXPECT_FALSE(logContains("cannot load"));
}

}  // namespace
