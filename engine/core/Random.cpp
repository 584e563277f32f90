/*
 * Serves uniform 32-bit draws from one process-wide Source, a mutex around two 64-bit twisters:
 * the seeded one while it is installed, otherwise one seeded from the system. In a seeded run,
 * nextTwisterSeed() draws eight seeds ahead into a buffer, and both draw functions empty that
 * buffer before they step the generator, which keeps the sequence the same whichever is called.
 * FreshTwister computes early std::mt19937 outputs straight from the seeding words, and its batch
 * function supplies the first outputs stored beside the buffered seeds.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Seeded draws taken from the generator ahead of their use, oldest first,
// with the first twister output of each.
constexpr size_t kAhead = 8;

struct Source {
  std::mutex mutex;
  std::unique_ptr<std::mt19937_64> seeded;
  std::array<Random::TwisterSeed, kAhead> ahead{};
  size_t aheadFirst = 0;
  size_t aheadCount = 0;
  // Seeded from the system at its first draw (never for a seeded run).
  std::unique_ptr<std::mt19937_64> system;
};

Source& source() {
  static Source s;
  return s;
}

std::unique_ptr<std::mt19937_64> seededFromSystem() {
  std::random_device device("default");
  std::array<uint32_t, 8> entropy;
  for (uint32_t& word : entropy)
    word = device();
  std::seed_seq sequence(entropy.begin(), entropy.end());
  return std::make_unique<std::mt19937_64>(sequence);
}

// Overwrites the whole buffer, so it may run only when the buffer is empty, with the mutex held
// and a seeded generator installed. The seeds are the upper 32 bits of successive outputs, exactly
// as next32() takes them.
void fillAhead(Source& s) {
  std::array<uint32_t, kAhead> seeds;
  std::array<uint32_t, kAhead> outputs;
  for (uint32_t& seed : seeds)
    seed = static_cast<uint32_t>((*s.seeded)() >> 32);
  FreshTwister::firstOutputs(seeds.data(), outputs.data(), kAhead);
  for (size_t i = 0; i < kAhead; ++i)
    s.ahead[i] = {seeds[i], outputs[i]};
  s.aheadFirst = 0;
  s.aheadCount = kAhead;
}

// The caller holds the mutex and has checked that aheadCount is above zero. After a refill and
// three takes, aheadFirst is 3 and aheadCount is 5.
Random::TwisterSeed takeAhead(Source& s) {
  --s.aheadCount;
  return s.ahead[s.aheadFirst++];
}

}  // namespace

uint32_t Random::next32() {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.seeded) {
    if (s.aheadCount > 0) return takeAhead(s).seed;
    return static_cast<uint32_t>((*s.seeded)() >> 32);
  }
  if (!s.system) s.system = seededFromSystem();
  return static_cast<uint32_t>((*s.system)() >> 32);
}

Random::TwisterSeed Random::nextTwisterSeed() {
  Source& s = source();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.seeded) {
    if (s.aheadCount == 0) fillAhead(s);
    return takeAhead(s);
  }
  // next32() locks the same mutex, which is not recursive, so keeping it here would deadlock.
  lock.unlock();
  uint32_t seed = next32();
  uint32_t first = 0;
  FreshTwister::firstOutputs(&seed, &first, 1);
  return {seed, first};
}

void Random::seed(std::optional<uint64_t> seed) {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Draws buffered from the previous generator must go, or a new seed would begin with its
  // leftovers.
  s.aheadCount = 0;
  if (seed) {
    s.seeded = std::make_unique<std::mt19937_64>(*seed);
  } else {
    s.seeded.reset();
  }
}

bool Random::isSeeded() {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.seeded != nullptr;
}

FreshTwister::FreshTwister(uint32_t seed) {
  words_[0] = seed;
}

FreshTwister::FreshTwister(Random::TwisterSeed known) : knownFirst_(known.firstOutput) {
  words_[0] = known.seed;
}

namespace {

// The standard seeding recurrence of the 32-bit Mersenne Twister.
constexpr uint32_t nextSeedingWord(uint32_t previous, uint32_t index) {
  return 1812433253u * (previous ^ (previous >> 30)) + index;
}

// Word k of the twisted state from seeding words k, k + 1 and k + 397, then
// the tempering of the output.
constexpr uint32_t outputOf(uint32_t word, uint32_t nextWord, uint32_t farWord) {
  uint32_t y = (word & 0x80000000u) | (nextWord & 0x7fffffffu);
  uint32_t x = farWord ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
  x ^= x >> 11;
  x ^= (x << 7) & 0x9d2c5680u;
  x ^= (x << 15) & 0xefc60000u;
  x ^= x >> 18;
  return x;
}

}  // namespace

void FreshTwister::firstOutputs(const uint32_t* seeds, uint32_t* outputs, size_t count) {
  constexpr size_t kLanes = 8;
  for (size_t from = 0; from < count; from += kLanes) {
    // With 11 seeds the second pass has from = 8 and 3 lanes. The five spare lanes are stepped
    // from zero all the same, and their results are not copied out.
    size_t lanes = std::min(kLanes, count - from);
    std::array<uint32_t, kLanes> word{}, second{};
    for (size_t l = 0; l < lanes; ++l)
      word[l] = seeds[from + l];
    // The lanes' recurrences are independent: stepping them together lets
    // the processor overlap them.
    for (uint32_t i = 1; i <= kShift; ++i) {
      for (size_t l = 0; l < kLanes; ++l)
        word[l] = nextSeedingWord(word[l], i);
      // Word 1 has to be saved here because the lanes are overwritten in place until they hold
      // word 397.
      if (i == 1) second = word;
    }
    for (size_t l = 0; l < lanes; ++l)
      outputs[from + l] = outputOf(seeds[from + l], second[l], word[l]);
  }
}

// Extends the computed prefix of words_ through index `word`, which must stay below 624. Entries
// from seeded_ on are uninitialized until then.
void FreshTwister::seedUpTo(size_t word) {
  for (; seeded_ <= word; ++seeded_)
    words_[seeded_] = nextSeedingWord(words_[seeded_ - 1], static_cast<uint32_t>(seeded_));
}

FreshTwister::result_type FreshTwister::operator()() {
  if (drawn_ == 0 && knownFirst_) {
    ++drawn_;
    return *knownFirst_;
  }
  // Output k reads seeding word k + 397, so k = 226 uses the last one, 623. From k = 227 on the
  // standard generator takes over, rebuilt from the seed still in words_[0] and advanced past what
  // was already drawn.
  if (drawn_ >= kDirectOutputs) {
    if (!rest_) {
      rest_.emplace(words_[0]);
      rest_->discard(drawn_);
    }
    ++drawn_;
    return (*rest_)();
  }
  size_t k = drawn_++;
  seedUpTo(k + kShift);
  return outputOf(words_[k], words_[k + 1], words_[k + kShift]);
}

}  // namespace engine
