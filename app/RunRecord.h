// A recorded run: everything a headless replay needs to play it again and
// end in the same saves.
//
// The header: the game build that made it, the mode (window or headless),
// the seed of every random draw, the Unix time the run started at, and the
// writable directory's files at the start (the saves, the user defaults, the
// host's user id; not the ranking server's database). Then the events in
// order, each belonging to the next step: window touches and lifecycle
// changes (handled before the step, as the window does), the wall clock
// the write-behind of the saves paces itself by (in steps of 50 ms, noted
// when it moves), scripted taps
// (handled in the step's input phase), and what arrived through the
// main-thread queue from outside the main thread's own flow (host callbacks
// with their content, and worker deliveries by their position in the step's
// drain). Steps are fixed headless steps (the clock moves by 1/60 s each) or
// window frames (the recorded frame delta and the clock's offset from the
// start). Then the ranking server's answers, which depend on the server's
// state rather than the game's. Last, the saves the run ended with, by size
// and digest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HostBridge.h"
#include "engine/scene/Geometry.h"

struct RecordedFile {
  std::string path;  // relative to the writable directory, '/'-separated
  std::string bytes;
};

// One answer of the ranking server, for the request target (path and query)
// it answered.
struct RecordedAnswer {
  std::string target;
  int status = 0;
  std::string body;
};

struct FinalSave {
  std::string path;
  uint64_t size = 0;
  uint64_t digest = 0;
};

struct RecordEvent {
  enum class Kind {
    Steps,     // `count` headless steps
    Frame,     // one window frame: `dt`, clock at start + `offset`
    Touch,     // window touch `phase` of touch `touchId` at `at`
    Wheel,     // window wheel turn of `notches` at `at`
    Window,    // the window was minimised (`minimized`) or shown again
    Tap,       // scripted tap at `at`
    Wall,      // the wall clock the save flush reads now reads `offset`
    Drain,     // item `position` of a drain of `drainSize` items
    Shutdown,  // the closing step begins
  };
  enum class TouchPhase { Press, Drag, Release };

  Kind kind = Kind::Steps;
  int64_t count = 0;
  double dt = 0;
  double offset = 0;
  TouchPhase phase = TouchPhase::Press;
  int touchId = 0;
  engine::Point at;
  float notches = 0;
  bool minimized = false;
  size_t drainSize = 0;
  size_t position = 0;
  bool worker = false;            // Drain: a worker's delivery, else `callback`
  engine::HostCallback callback;  // Drain
};

struct RunRecord {
  static constexpr int kFormatVersion = 1;

  std::string build;
  bool window = false;
  uint64_t seed = 0;
  double start = 0;
  std::vector<RecordedFile> files;
  std::vector<RecordEvent> events;
  std::vector<RecordedAnswer> answers;
  std::vector<FinalSave> finals;
  int64_t steps = 0;  // steps and frames, the closing step not counted
};
