// The frame step that drives the engine.
//
// A backend (window or headless) calls step(dt) once per frame. One step:
//   1. runs the functions posted to the main-thread queue,
//   2. advances the scheduler's timers and updates by dt,
//   3. runs the phases registered by later layers (actions, input dispatch,
//      render), by rank and, within a rank, in order of registration,
//   4. runs the work deferred to the end of the step (deferred deletion),
//   5. runs the end-of-step hook (the game writes its changed saves there).
// stopFrames pauses the frame loop (the application went to the
// background): a stopped step still drains the queue and runs deferred work,
// but neither timers nor phases run, so no game time passes for them.
//
// Phases and deferred work may be added or removed from inside a step: a
// phase removed before its turn does not run, one added runs from the next
// step; work deferred while deferred work runs waits for the next step.
// Main thread only; a step started from inside a step is ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SingletonRegistry.h"

namespace engine {

using PhaseFunction = std::function<void(double dt)>;

// Ranks of the phases the engine knows; a phase without rank runs with the
// input dispatch, after the actions and before drawing.
inline constexpr int kPhaseRankActions = 100;
inline constexpr int kPhaseRankInput = 200;
inline constexpr int kPhaseRankRender = 300;

class MainLoop {
 public:
  static MainLoop& getInstance() { return Singleton<MainLoop>::instance(); }

  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  void step(double dt);

  // Adding a name that exists replaces its function and rank. An empty
  // function is ignored with a log line.
  void addPhase(std::string_view name, PhaseFunction function, int rank = kPhaseRankInput);
  void removePhase(std::string_view name);
  bool hasPhase(std::string_view name) const;

  // Runs at the end of the current step (or of the next one when called
  // outside a step).
  void deferToEndOfStep(std::function<void()> work);

  // Runs last in every step, stopped ones included. One hook: setting
  // another replaces it, an empty function removes it.
  void setEndOfStepHook(std::function<void()> hook) { endOfStep_ = std::move(hook); }

  void stopFrames() { animating_ = false; }
  void startFrames() { animating_ = true; }
  bool framesRunning() const { return animating_; }

  // Steps completed since creation, stopped ones included.
  uint64_t getStepCount() const { return steps_; }

 private:
  friend class Singleton<MainLoop>;
  MainLoop() = default;

  struct Phase {
    std::string name;
    PhaseFunction function;
    int rank;
    bool removed = false;
  };

  void runPhases(double dt);
  // Drops the removed phases and lets the added ones join.
  void settlePhases();
  void insertPhase(std::unique_ptr<Phase> phase);
  void runDeferred();

  std::vector<std::unique_ptr<Phase>> phases_;  // sorted by rank, stable
  // Added while the phases run; they join phases_ when the run ends.
  std::vector<std::unique_ptr<Phase>> added_;
  bool runningPhases_ = false;
  std::vector<std::function<void()>> deferred_;
  std::function<void()> endOfStep_;
  bool animating_ = true;
  bool stepping_ = false;
  uint64_t steps_ = 0;
};

}  // namespace engine
