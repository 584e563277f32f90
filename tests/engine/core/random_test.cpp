#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Restores the system-seeded source after each test.
class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Random::seed(std::nullopt); }
};

// Pearson's statistic of counts against a uniform expectation.
template <size_t N>
double chiSquare(const std::array<int, N>& counts, int total) {
  double expected = static_cast<double>(total) / N;
  double sum = 0.0;
  for (int count : counts)
    sum += (count - expected) * (count - expected) / expected;
  return sum;
}

}  // namespace

TEST(FreshTwisterTest, YieldsExactlyTheStandardGeneratorsOutputs) {
  // Past output 227 the words of the twisted state are needed: the hand-over
  // to the standard generator must keep the sequence too.
  for (uint32_t seed :
       {0u, 1u, 5489u, 12345u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0x9e3779b9u, 0xdeadbeefu}) {
    std::mt19937 standard(seed);
    engine::FreshTwister fresh(seed);
    for (int i = 0; i < 700; ++i)
      ASSERT_EQ(fresh(), standard()) << "seed " << seed << ", output " << i;
  }
}

TEST(FreshTwisterTest, FirstOutputsOfManySeedsAtOnce) {
  std::vector<uint32_t> seeds;
  std::mt19937 source(99);
  for (int i = 0; i < 13; ++i)  // one full group of lanes and a partial one
    seeds.push_back(source());
  std::vector<uint32_t> outputs(seeds.size());
  engine::FreshTwister::firstOutputs(seeds.data(), outputs.data(), seeds.size());
  for (size_t i = 0; i < seeds.size(); ++i)
    EXPECT_EQ(outputs[i], std::mt19937(seeds[i])()) << i;
}

// Draws taken with and without their twister output, mixed in any order,
// come in the generator's order, and each output is its seed's.
TEST_F(RandomTest, TwisterSeedsTakeTheirPlaceInTheSequence) {
  for (std::optional<uint64_t> seed : {std::optional<uint64_t>(31), std::optional<uint64_t>()}) {
    engine::Random::seed(seed);
    std::mt19937_64 reference(seed.value_or(0));
    for (int i = 0; i < 40; ++i) {
      bool withOutput = i % 3 != 1;
      uint32_t drawn;
      if (withOutput) {
        engine::Random::TwisterSeed t = engine::Random::nextTwisterSeed();
        EXPECT_EQ(t.firstOutput, std::mt19937(t.seed)()) << i;
        engine::FreshTwister resumed(t);
        std::mt19937 standard(t.seed);
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(resumed(), standard()) << i;
        drawn = t.seed;
      } else {
        drawn = engine::Random::next32();
      }
      if (seed) {
        EXPECT_EQ(drawn, static_cast<uint32_t>(reference() >> 32)) << i;
      }
    }
    if (!seed) continue;
    // A new seed starts its sequence afresh, whatever was taken ahead.
    engine::Random::seed(*seed);
    EXPECT_EQ(engine::Random::next32(), static_cast<uint32_t>(std::mt19937_64(*seed)() >> 32));
  }
}

TEST_F(RandomTest, ASeedGivesTheSequenceOfItsGenerator) {
  // Replays and pinned tests rely on a seed's draws staying what they are.
  for (uint64_t seed : {0ull, 7ull, 12345ull, 0xffffffffffffffffull}) {
    std::mt19937_64 reference(seed);
    engine::Random::seed(seed);
    EXPECT_TRUE(engine::Random::isSeeded());
    for (int i = 0; i < 50; ++i)
      ASSERT_EQ(engine::Random::next32(), static_cast<uint32_t>(reference() >> 32)) << seed;
  }
  engine::Random::seed(std::nullopt);
  EXPECT_FALSE(engine::Random::isSeeded());
}

// Uniform: draws of 1 ... 100 in equal numbers. Independent: consecutive
// pairs of 1 ... 10 in equal numbers (a generator whose next draw leans on
// its last one fails the second). A seeded run is exact and meets the 0.1 %
// bound; the system-seeded source differs at every run, so it is held to a
// bound that a sound generator exceeds once in a billion runs.
TEST_F(RandomTest, DrawsAreUniformAndIndependent) {
  struct Case {
    std::string name;
    std::optional<uint64_t> seed;
    double bound;  // chi-square with 99 degrees of freedom
  };
  const Case cases[] = {{"seeded", 2026, 148.3}, {"system-seeded", std::nullopt, 208.6}};
  for (const Case& c : cases) {
    engine::Random::seed(c.seed);
    engine::RandomBits bits;
    std::uniform_int_distribution<int> hundred(1, 100);
    std::array<int, 100> values{};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
      ++values[static_cast<size_t>(hundred(bits) - 1)];
    EXPECT_LT(chiSquare(values, draws), c.bound) << c.name << ": uniformity";

    std::uniform_int_distribution<int> ten(1, 10);
    std::array<int, 100> pairs{};
    const int pairCount = 50000;
    for (int i = 0; i < pairCount; ++i) {
      int first = ten(bits) - 1;
      int second = ten(bits) - 1;
      ++pairs[static_cast<size_t>(first * 10 + second)];
    }
    EXPECT_LT(chiSquare(pairs, pairCount), c.bound) << c.name << ": independence";
  }
}
