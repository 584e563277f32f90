// Runs the game in a window or headless, and takes the screenshot.
//
// The application's launch entry runs first (it starts the loading scene,
// which runs the start-up step once the content is up to date), then the
// main loop, with the scripted taps (ScriptedInput.h). Window: real time
// until the window is closed or `seconds` have passed; minimising the window
// sends the game to the background and showing it again brings it back.
// Headless (asked for, or when no display exists, which is said in one
// line): the virtual clock, set to the real time at start, in fixed steps of
// 1/60 s, as fast as the CPU allows, for `seconds` of game time (10 when not
// given), with a progress line; the opening of a first start is touched at
// its centre once its text is in, as nobody else can. The screenshot, when asked for, is the frame
// on screen at the end, 640 × 1136 pixels: from the window's render target,
// or drawn headless with the software renderer. Then the game ends as a
// closed application does: the scenes leave and are destroyed and the user
// defaults are flushed; last, onEnd hears the frames stepped. Returns the
// process exit code.
//
// A recorded run (`recorder`) runs on `clock`, a virtual clock the caller
// installed at the recorded start: headless in the same fixed steps, in a
// window set to the real time at each frame; the recorder hears every input
// and step. A replay (`replay`) runs headless on `clock` through the
// Replayer, with no scripted taps of its own, and ends with a line saying
// whether its saves match the record's (exit code 1 when they do not).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "RunRecord.h"
#include "ScriptedInput.h"
#include "engine/core/Clock.h"

struct GameRunOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::string screenshot;  // "" = none
  std::vector<ScriptedTap> taps;
  std::function<void(int64_t frames)> onEnd;
  std::shared_ptr<Recorder> recorder;
  const RunRecord* replay = nullptr;
  engine::VirtualClock* clock = nullptr;  // with a recorder or a replay
  double start = 0;                       // the clock's time at the start
};

int runGame(const GameRunOptions& options);
