// Short simulations of the real game on the packaged content: a scripted
// player of each strategy makes progress, and the same seed gives the same
// saves byte for byte.
//
// Spans: each player plays 2 game days for its progress, and its determinism
// is checked over 1 day. The idle player's days are four sessions of a few
// minutes with the game closed in between; the greedy player plays without a
// break and looks at the screens once a game minute. Under the sanitizers,
// whose builds are unoptimised and run every step many times slower, the
// greedy player plays 20 game minutes and is compared over 10: enough for
// them to see the same code paths (purchases, stages, a business in 24-hour
// operation, the arena) at a reasonable cost.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "Simulation.h"

namespace {

namespace fs = std::filesystem;

// The game writes its saves safely (each one synced to disk); a memory-backed
// folder, where there is one and TMPDIR names no other, keeps that from
// dominating the run.
fs::path scratchRoot() {
  std::error_code ec;
  if (!getenv("TMPDIR") && fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

class Folder {
 public:
  Folder() {
    std::string pattern = (scratchRoot() / "zentrel-sim-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The player's saves: every save file and the user defaults.
std::map<std::string, std::string> saves(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder + "ztmaster")) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = readAll(entry.path());
  }
  files["UserDefault.plist"] = readAll(folder + "UserDefault.plist");
  return files;
}

struct Span {
  sim::Strategy strategy;
  double progressDays;
  double determinismDays;
  double actEvery = 5.0;  // game seconds between two looks of the greedy player
};

sim::SimResult simulate(const Span& span, double days, uint64_t seed, const std::string& out) {
  sim::SimOptions options;
  options.strategy = span.strategy;
  options.days = days;
  options.seed = seed;
  options.out = out;
  options.actEvery = span.actEvery;
  options.plots = false;
  return sim::runSimulation(options);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr Span kGreedy = kSanitized ? Span{sim::Strategy::Greedy, 20.0 / 1440, 10.0 / 1440, 5.0}
                                    : Span{sim::Strategy::Greedy, 2.0, 1.0, 60.0};

void PrintTo(const Span& span, std::ostream* out) {
  *out << sim::strategyName(span.strategy) << ", " << span.progressDays << " and "
       << span.determinismDays << " game days";
}

class SimulationTest : public ::testing::TestWithParam<Span> {};

TEST_P(SimulationTest, PlayerMakesProgressAndLeavesItsRecord) {
  const Span span = GetParam();
  Folder out;
  ASSERT_FALSE(out.path().empty());
  const sim::SimResult result = simulate(span, span.progressDays, 11, out.path());
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_GE(result.maxStage, 10);
  EXPECT_GT(result.counts.heroLevels, 0);
  EXPECT_GT(result.counts.businessLevels, 0);
  EXPECT_GT(result.counts.effectLevels, 0);
  EXPECT_EQ(result.warnings, 0) << "the game complained while it was played";
  // A day of continuous play takes the greedy player through stage 300 and
  // into later runs.
  if (span.strategy == sim::Strategy::Greedy && span.progressDays >= 1) {
    EXPECT_GT(result.counts.reincarnations, 0);
  }

  // The time series starts at stage 1 and ends further on.
  std::ifstream timeline(out.path() + "timeline.csv");
  std::string header, first, line, last;
  ASSERT_TRUE(std::getline(timeline, header));
  EXPECT_EQ(header.rfind("seconds,days,stage,", 0), 0u) << header;
  ASSERT_TRUE(std::getline(timeline, first));
  while (std::getline(timeline, line))
    last = line;
  ASSERT_FALSE(last.empty());
  auto stageOf = [](const std::string& row) {
    std::stringstream cells(row);
    std::string cell;
    for (int i = 0; i < 3; ++i)
      std::getline(cells, cell, ',');
    return std::stoi(cell);
  };
  EXPECT_EQ(stageOf(first), 1);
  EXPECT_GT(stageOf(last), 1);
  // Every stage milestone has its row, reached or not.
  const std::string milestones = readAll(out.path() + "milestones.md");
  for (const char* row : {"| stage 50 |", "| stage 100 |", "| stage 200 |", "| stage 300 |"})
    EXPECT_NE(milestones.find(row), std::string::npos) << row << " missing in\n" << milestones;
}

TEST_P(SimulationTest, SameSeedGivesTheSameSaves) {
  const Span span = GetParam();
  Folder first, second;
  ASSERT_TRUE(simulate(span, span.determinismDays, 5, first.path()).ok);
  ASSERT_TRUE(simulate(span, span.determinismDays, 5, second.path()).ok);
  const auto a = saves(first.path());
  const auto b = saves(second.path());
  ASSERT_GT(a.size(), 5u);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    ASSERT_TRUE(b.count(name)) << name;
    EXPECT_TRUE(bytes == b.at(name)) << name << " differs between two runs of one seed";
  }
}

INSTANTIATE_TEST_SUITE_P(Strategies, SimulationTest,
                         ::testing::Values(kGreedy, Span{sim::Strategy::Idle, 2.0, 1.0}),
                         [](const ::testing::TestParamInfo<Span>& info) {
                           return std::string(sim::strategyName(info.param.strategy));
                         });

// A folder that already holds a player's saves is never played over.
TEST(SimulationFolderTest, RefusesAFolderWithSaves) {
  Folder out;
  fs::create_directories(out.path() + "ztmaster");
  std::ofstream(out.path() + "ztmaster/user_master.plist") << "kept";
  const sim::SimResult result = simulate(kGreedy, 0.01, 1, out.path());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("already holds saves"), std::string::npos) << result.error;
  EXPECT_EQ(readAll(out.path() + "ztmaster/user_master.plist"), "kept");
}

}  // namespace
