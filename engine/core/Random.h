// The one entropy source behind every random draw of the game.
//
// By default the draws come from a 64-bit Mersenne Twister seeded once, at the
// first draw, from the system's non-deterministic source (256 bits of it): a
// draw then costs a few nanoseconds instead of a read of the system source,
// and the draws keep the statistics of independent uniform 32-bit values.
// Tests and `--seed` install a seeded generator of the same kind instead, so
// that a whole run (shuffles, gacha draws, Common::rand) can be replayed; a
// seed gives the same sequence in every build.
//
// Any thread may draw; the source is locked for each draw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
 public:
  // One 32-bit draw from the current source.
  static uint32_t next32();
  // One 32-bit draw together with the first output of std::mt19937 seeded
  // with it. A seeded run computes these for several upcoming draws at once
  // (independent seedings overlap in the processor where one alone waits on
  // each step); the draws themselves come in the order next32() gives them,
  // whichever of the two takes them.
  struct TwisterSeed {
    uint32_t seed;
    uint32_t firstOutput;
  };
  static TwisterSeed nextTwisterSeed();
  // Seeds a deterministic source; nullopt returns to the system-seeded one.
  static void seed(std::optional<uint64_t> seed);
  static bool isSeeded();
};

// The source as a standard uniform random bit generator, for the standard
// distributions.
struct RandomBits {
  using result_type = uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT32_MAX; }
  result_type operator()() const { return Random::next32(); }
};

// Yields exactly the outputs of std::mt19937 constructed with `seed`, for a
// caller that seeds a fresh generator for every single draw and so uses only
// its first few outputs. Those need only the first 398 + n of the 624 seeding
// words, and no twist of the whole state: about a third of the work of
// building the standard generator. Past its first 227 outputs it hands over
// to a standard generator, so any number of outputs stays exact.
class FreshTwister {
 public:
  using result_type = uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT32_MAX; }

  explicit FreshTwister(uint32_t seed);
  // The same generator when its first output is known already.
  explicit FreshTwister(Random::TwisterSeed known);
  result_type operator()();

  // The first output of std::mt19937 seeded with each of `count` seeds.
  static void firstOutputs(const uint32_t* seeds, uint32_t* outputs, size_t count);

 private:
  static constexpr size_t kWords = 624;
  static constexpr size_t kShift = 397;
  // The outputs that need no word of the twisted state.
  static constexpr size_t kDirectOutputs = kWords - kShift;

  void seedUpTo(size_t word);

  std::array<uint32_t, kWords> words_;
  size_t seeded_ = 1;  // words_[0, seeded_) are computed
  size_t drawn_ = 0;
  std::optional<uint32_t> knownFirst_;
  std::optional<std::mt19937> rest_;
};

}  // namespace engine
