// The game world of one simulated player: the real game, headless, on the
// packaged content and the engine's virtual clock.
//
// Creating the world fixes everything a run could take from the machine: the
// writable folder is the given one (saves, user defaults, the ranking
// server's store), the user id is a fixed one, the clock starts at a fixed
// instant and every random draw comes from the given seed. launch() starts
// the game as the launcher does after a cold start: a ranking server in the
// process (the arena's ranking client talks to it over loopback), the
// desktop host, the start-up step that brings every store up, then the main
// scene. quit() ends it as closing the application does: the scenes leave,
// every save still waiting is written and the user defaults are flushed;
// then every singleton is dropped, so the next launch reads everything back
// from the folder as a new process would. While the game is closed,
// passTime() moves the clock on without running anything.
//
// One world at a time; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class HeadlessLoop;
class ScopedVirtualClock;
}  // namespace engine
class InProcessRanking;
class MainScene;

namespace sim {

class SimWorld {
 public:
  // The instant every run starts at (a Monday noon, UTC) and the user id.
  static constexpr double kStartTime = 1767614400.0;
  static constexpr const char* kUserId = "5a1e0000-0000-4000-8000-00000000c0de";

  SimWorld(const std::string& folder, uint64_t seed);
  ~SimWorld();
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  // Starts the game; false (with the reason in `why`) when it could not.
  bool launch(std::string* why);
  void quit();
  bool running() const { return running_; }

  // Runs the game for `seconds` of game time, in frames of 1/60 s.
  void play(double seconds);
  // Runs frames until `done` answers true or `maxSeconds` have passed.
  bool playUntil(const std::function<bool()>& done, double maxSeconds);
  // Hands the main thread to answers from the ranking server without moving
  // the clock, until `done` answers true or `maxWallSeconds` of real time
  // have passed. The answers then arrive at the same game instant in every
  // run, whatever the machine's speed.
  bool waitForAnswer(const std::function<bool()>& done, double maxWallSeconds);
  // The game is closed: only the clock moves.
  void passTime(double seconds);

  double now() const;
  double elapsed() const { return now() - kStartTime; }
  MainScene* scene() const;
  const std::string& folder() const { return folder_; }

 private:
  void prepareFolder() const;

  std::string folder_;
  std::unique_ptr<engine::ScopedVirtualClock> clock_;
  std::unique_ptr<engine::HeadlessLoop> loop_;
  std::unique_ptr<InProcessRanking> ranking_;
  bool running_ = false;
};

}  // namespace sim
