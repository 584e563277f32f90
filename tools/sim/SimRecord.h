// What a simulated run shows over time: the rows of the time series and the
// milestones, read from the game's stores, and their files in the output
// folder ("timeline.csv", "milestones.csv", "milestones.md").
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace sim {

// One look at the player's state.
struct SimSample {
  double seconds = 0;  // game time since the start of the run
  int stage = 0;
  int maxStage = 0;
  int run = 0;
  double coin = 0;
  double crystal = 0;
  double gem = 0;
  int heroId = 0;
  int heroLevel = 0;
  double attack = 0;
  double incomePerSecond = 0;  // the businesses' gold per second, effects applied
  bool open = true;            // the game was running
};

// The multipliers of every effect type now, as "type=value" pairs.
std::string effectLine();

// Reads the sample from the stores of the running game.
SimSample takeSample(double seconds, bool open);

class SimRecord {
 public:
  void add(const SimSample& sample);
  // Marks the first time something happened; later calls with the same key
  // are ignored.
  void milestone(const std::string& key, const std::string& what, double seconds);
  // Keeps the stage milestones (50, 100, 200, 300), the first reincarnation
  // and the first 24-hour business up to date from the stores.
  void checkProgress(double seconds);

  const std::vector<SimSample>& samples() const { return samples_; }
  bool reached(const std::string& key) const { return milestones_.count(key) > 0; }

  // Writes the files; false when one could not be written.
  bool write(const std::string& folder, const std::string& title) const;

 private:
  struct Milestone {
    std::string what;
    double seconds;
    int order;
  };
  bool writeTimeline(const std::string& path) const;
  bool writeMilestones(const std::string& csvPath, const std::string& mdPath,
                       const std::string& title) const;

  std::vector<SimSample> samples_;
  std::map<std::string, Milestone> milestones_;
  int order_ = 0;
};

// "2 d 03:15:07" for a span of game time.
std::string formatSpan(double seconds);

}  // namespace sim
