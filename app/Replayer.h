// Plays a record (RunRecord.h) headless, step by step as it was recorded.
//
// Each recorded step runs on the virtual clock exactly as it did: a headless
// step at start + n/60 s, a window frame with its recorded delta at start +
// its recorded offset. Before a step, its window touches, wheel turns and
// lifecycle changes are handed on as the window would; its scripted taps
// are tapped in the scripted input's phase; the save flush's wall clock
// reads what it read then; and its drain is rebuilt from
// the record: the host's own callbacks are muted and the recorded ones run
// at their positions, and the work that workers post is held back and run
// at the position of the next recorded worker delivery, waiting for it when
// it has not arrived yet. A step whose deliveries do not line up with the
// record is reported once: the run has left the record, and the replay
// goes on as well as it can. Main thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "RunRecord.h"
#include "engine/core/Clock.h"
#include "engine/event/MainThreadQueue.h"

class Replayer {
 public:
  struct WindowHandlers {
    std::function<void()> minimized;
    std::function<void()> restored;
    // Sets the wall clock the save flush reads.
    std::function<void(double seconds)> wall;
  };

  Replayer(const RunRecord& record, engine::VirtualClock& clock, WindowHandlers handlers);
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // Before the game launches: the gate, the muted host, the tap feed.
  void attach();
  void detach();
  // Runs every recorded step; returns how many ran.
  int64_t run();
  // Readies the recorded deliveries of the closing step, run by the caller.
  void prepareClosing();
  bool leftRecord() const { return leftRecord_; }

  class Gate;

 private:
  struct StepInput {
    std::vector<const RecordEvent*> before;  // window events
    std::vector<engine::Point> taps;
    std::vector<const RecordEvent*> drain;
  };

  // Gathers the events up to the next step; returns that step (or the
  // closing one), null at the end.
  const RecordEvent* gather(StepInput& input);
  void step(const StepInput& input, double dt, double clockTime);
  void handBefore(const RecordEvent& event);
  void arrange(std::vector<engine::MainThreadQueue::Item>& batch);
  std::function<void()> takeHeld();
  void noteLeft(const char* why);

  const RunRecord& record_;
  engine::VirtualClock& clock_;
  WindowHandlers handlers_;
  std::shared_ptr<Gate> gate_;
  size_t next_ = 0;                               // the next event to read
  int64_t steps_ = 0;                             // steps run
  int64_t fixedSteps_ = 0;                        // headless steps run, for the clock
  std::vector<engine::Point> taps_;               // this step's taps
  std::vector<const RecordEvent*> drain_;         // this step's deliveries
  std::vector<const RecordEvent*> closingDrain_;  // the closing step's
  bool leftRecord_ = false;
  bool attached_ = false;

  friend class Gate;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> held_;  // guarded by mutex_
};
