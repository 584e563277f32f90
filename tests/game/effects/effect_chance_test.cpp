// The chance draws of the effect evaluation: Common::rand(1, 100) uniform and
// independent under a seed (each draw through a fresh twister) and on the
// system-seeded source, and an entry of chance p acting in p % of the
// evaluations, the edges 1 and 99 included.
#include <array>
#include <cmath>
#include <optional>

#include "EffectFixture.h"
#include "engine/core/Random.h"
#include "frame/Common.h"

namespace {

double chiSquare(const std::array<int, 100>& counts, int total) {
  double expected = total / 100.0;
  double sum = 0.0;
  for (int count : counts)
    sum += (count - expected) * (count - expected) / expected;
  return sum;
}

}  // namespace

// A seeded run is exact and held to the 0.1 % bound of chi-square with 99
// degrees of freedom; the system-seeded source differs at every run, so it is
// held to a bound that sound draws exceed once in a billion runs.
TEST_F(EffectTest, ChanceDrawsAreUniformAndIndependent) {
  struct Case {
    const char* name;
    std::optional<uint64_t> seed;
    double bound;
  };
  for (const Case& c : {Case{"seeded", 77, 148.3}, Case{"system-seeded", std::nullopt, 208.6}}) {
    engine::Random::seed(c.seed);
    std::array<int, 100> values{};
    const int draws = 50000;
    for (int i = 0; i < draws; ++i)
      ++values[static_cast<size_t>(Common::getInstance().rand(1, 100) - 1)];
    EXPECT_LT(chiSquare(values, draws), c.bound) << c.name << ": uniformity";

    // Consecutive pairs of 1 ... 10: a draw leaning on the one before fails.
    std::array<int, 100> pairs{};
    const int pairCount = 25000;
    for (int i = 0; i < pairCount; ++i) {
      int first = Common::getInstance().rand(1, 10) - 1;
      int second = Common::getInstance().rand(1, 10) - 1;
      ++pairs[static_cast<size_t>(first * 10 + second)];
    }
    EXPECT_LT(chiSquare(pairs, pairCount), c.bound) << c.name << ": independence";
  }
}

TEST_F(EffectTest, AnEntryOfChancePActsInPPercentOfTheEvaluations) {
  writeConfig();
  const int chances[] = {1, 30, 99};
  for (int i = 0; i < 3; ++i)
    writeLevels("item/item_" + std::to_string(i + 1),
                {{.lv = 1, .value = "200", .probability = chances[i]}});
  writeItems({"3", "4", "5"});
  initializeStores();
  for (const char* id : {"1", "2", "3"})
    ItemData::getInstance().levelupItem(id);
  engine::Random::seed(5);
  const int evaluations = 20000;
  const ZtItemConfigType types[] = {ZtIcCharaCritical, ZtIcCharaCriticalAtk, ZtIcCharaGet};
  for (int i = 0; i < 3; ++i) {
    int acted = 0;
    for (int n = 0; n < evaluations; ++n)
      acted += ItemData::getInstance().getEffect(types[i]) == 2.0 ? 1 : 0;
    double p = chances[i] / 100.0;
    double spread = 5 * std::sqrt(evaluations * p * (1 - p));  // five standard deviations
    EXPECT_NEAR(acted, evaluations * p, spread) << "chance " << chances[i];
  }
}
