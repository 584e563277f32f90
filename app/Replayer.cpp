/*
 * Feeds the recorded events back into the main loop, one loop step for each recorded step. run()
 * gathers the events up to the next step, and step() hands on the window events, sets the clock
 * and runs the loop. Inside the loop the tap feed empties taps_ and the gate rebuilds the queue's
 * batch from drain_. Functions posted by workers cross threads through held_, under mutex_. The
 * order is attach(), run(), prepareClosing(), the caller's closing step, detach().
 */
#include "Replayer.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "ScriptedInput.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/event/MainLoop.h"
#include "engine/event/TouchDispatcher.h"

namespace {

// A worker's answer takes at most its request's time-out; past this the
// answer the record names is not coming.
constexpr auto kMaxWait = std::chrono::seconds(30);

}  // namespace

class Replayer::Gate : public engine::MainThreadQueue::Gate {
 public:
  explicit Gate(Replayer& replayer) : replayer_(replayer) {}
  // Returning true claims the function for held_; false leaves it to the queue. The gate's mutex
  // stays locked for the whole hand-over, so close() waits for one in progress. After that no call
  // here touches replayer_, and a gate that is still shared may outlive the replayer.
  bool takeOutside(std::function<void()>& function) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    {
      std::lock_guard<std::mutex> held(replayer_.mutex_);
      replayer_.held_.push_back(std::move(function));
    }
    replayer_.arrived_.notify_one();
    return true;
  }
  // Main thread, which alone closes the gate: no lock, as the arrangement
  // may wait for a worker that is handing over.
  void arrange(std::vector<engine::MainThreadQueue::Item>& batch) override {
    if (open_) replayer_.arrange(batch);
  }
  void close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }

 private:
  Replayer& replayer_;
  std::mutex mutex_;  // a worker hands over only while the gate is open
  std::atomic<bool> open_{true};
};

Replayer::Replayer(const RunRecord& record, engine::VirtualClock& clock, WindowHandlers handlers)
    : record_(record), clock_(clock), handlers_(std::move(handlers)) {}

Replayer::~Replayer() {
  detach();
}

void Replayer::attach() {
  if (attached_) return;
  attached_ = true;
  gate_ = std::make_shared<Gate>(*this);
  engine::MainThreadQueue::getInstance().setGate(gate_);
  engine::HostBridge::getInstance().setHostCallbacksMuted(true);
  // The feed captures this, so it must be removed before the replayer goes; the destructor sees to
  // that through detach(). Emptying taps_ also tells step() that the phase ran.
  scripted_input::installFeed([this] {
    for (engine::Point at : taps_) {
      std::printf("tap (%.1f, %.1f) replayed\n", at.x, at.y);
      engine::TouchDispatcher::getInstance().tap(at);
    }
    taps_.clear();
  });
}

void Replayer::detach() {
  if (!attached_) return;
  attached_ = false;
  // Closing comes first, so that no worker can add to held_ after it has been emptied below.
  gate_->close();
  engine::MainThreadQueue::getInstance().setGate(nullptr);
  engine::HostBridge::getInstance().setHostCallbacksMuted(false);
  scripted_input::remove();
  std::deque<std::function<void()>> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the functions out lets them be destroyed after the lock is released, whatever their
    // captures do on destruction.
    left.swap(held_);
  }
  if (!left.empty())
    engine::logInfo("replay: " + std::to_string(left.size()) +
                    " worker deliveries the record does not name were dropped");
}

// Only the first departure is printed. steps_ counts finished steps, so while the tenth runs it is
// 9 and the line says 10.
void Replayer::noteLeft(const char* why) {
  if (leftRecord_) return;
  leftRecord_ = true;
  std::printf("replay: the run left the record at step %lld (%s)\n",
              static_cast<long long>(steps_ + 1), why);
  std::fflush(stdout);
}

// Moves next_ past the step it returns, so the next call begins with the following step's events.
// The pointers it collects lead into record_.events, which must stay unchanged during the replay.
const RecordEvent* Replayer::gather(StepInput& input) {
  using Kind = RecordEvent::Kind;
  for (; next_ < record_.events.size(); ++next_) {
    const RecordEvent& event = record_.events[next_];
    switch (event.kind) {
      case Kind::Steps:
      case Kind::Frame:
      case Kind::Shutdown: ++next_; return &event;
      case Kind::Touch:
      case Kind::Wheel:
      case Kind::Window:
      case Kind::Wall: input.before.push_back(&event); break;
      case Kind::Tap: input.taps.push_back(event.at); break;
      case Kind::Drain: input.drain.push_back(&event); break;
    }
  }
  return nullptr;
}

void Replayer::handBefore(const RecordEvent& event) {
  auto& touches = engine::TouchDispatcher::getInstance();
  switch (event.kind) {
    case RecordEvent::Kind::Touch:
      if (event.phase == RecordEvent::TouchPhase::Press) touches.press(event.touchId, event.at);
      if (event.phase == RecordEvent::TouchPhase::Drag) touches.drag(event.touchId, event.at);
      if (event.phase == RecordEvent::TouchPhase::Release) touches.release(event.touchId, event.at);
      break;
    case RecordEvent::Kind::Wheel: touches.wheel(event.at, event.notches); break;
    case RecordEvent::Kind::Wall:
      if (handlers_.wall) handlers_.wall(event.offset);
      break;
    case RecordEvent::Kind::Window: {
      const auto& handler = event.minimized ? handlers_.minimized : handlers_.restored;
      if (handler) handler();
      break;
    }
    default: break;
  }
}

// taps_ and drain_ have to be filled before the loop runs, as the feed and the gate read them from
// inside it. Window events are handed on before the clock moves, so their handlers still see the
// previous step's time.
void Replayer::step(const StepInput& input, double dt, double clockTime) {
  for (const RecordEvent* event : input.before)
    handBefore(*event);
  taps_ = input.taps;
  drain_ = input.drain;
  clock_.set(clockTime);
  engine::MainLoop::getInstance().step(dt);
  // The feed clears taps_ whenever its phase runs; taps left over mean that it did not run in this
  // step. They are dropped rather than carried into the next one.
  if (!taps_.empty()) noteLeft("its taps came in a stopped step");
  taps_.clear();
  drain_.clear();
  ++steps_;
}

int64_t Replayer::run() {
  constexpr double kStep = engine::HeadlessLoop::kStepSeconds;
  while (true) {
    StepInput input;
    const RecordEvent* stepEvent = gather(input);
    // A record without a Shutdown event ends the same way, with any trailing deliveries kept for
    // the closing step.
    if (!stepEvent || stepEvent->kind == RecordEvent::Kind::Shutdown) {
      // The closing step's deliveries wait for prepareClosing.
      closingDrain_ = std::move(input.drain);
      break;
    }
    if (stepEvent->kind == RecordEvent::Kind::Frame) {
      step(input, stepEvent->dt, record_.start + stepEvent->offset);
      continue;
    }
    for (int64_t i = 0; i < stepEvent->count; ++i) {
      ++fixedSteps_;
      // Gathered events belong to the first step of the group; the others get empty input. The
      // clock is a product rather than a running sum, so rounding does not pile up: the third
      // headless step reads start + 3/60.
      step(i == 0 ? input : StepInput{}, kStep,
           record_.start + static_cast<double>(fixedSteps_) * kStep);
    }
  }
  return steps_;
}

// Call after run(), whose steps clear drain_, and before the closing step, while the gate is still
// open.
void Replayer::prepareClosing() {
  drain_ = std::move(closingDrain_);
}

// Blocks the main thread until a worker's function is there, and returns null after kMaxWait.
// Functions leave in the order they arrived, and one that came early is taken without waiting.
std::function<void()> Replayer::takeHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!arrived_.wait_for(lock, kMaxWait, [this] { return !held_.empty(); })) return nullptr;
  std::function<void()> function = std::move(held_.front());
  held_.pop_front();
  return function;
}

// Weaves the recorded deliveries into the replay's own items. With size 4, a worker's delivery at
// 1, a callback at 3 and own items a and b, the result is a, worker, b, callback. drain_ is
// emptied at once, so a further drain in the same step passes unchanged.
void Replayer::arrange(std::vector<engine::MainThreadQueue::Item>& batch) {
  const std::vector<const RecordEvent*> expected = std::move(drain_);
  drain_.clear();
  if (expected.empty()) return;
  const size_t size = expected.front()->drainSize;
  std::vector<engine::MainThreadQueue::Item> arranged;
  arranged.reserve(size);
  size_t own = 0;  // the replay's own items, in their order
  size_t special = 0;
  for (size_t position = 0; position < size; ++position) {
    // Relies on ascending positions: special moves on only at a match, so an entry out of order
    // would hold up those behind it.
    if (special < expected.size() && expected[special]->position == position) {
      const RecordEvent& event = *expected[special++];
      if (!event.worker) {
        arranged.push_back({[callback = event.callback] {
                              engine::HostBridge::getInstance().runCallback(callback);
                            },
                            false});
      } else if (std::function<void()> held = takeHeld()) {
        arranged.push_back({std::move(held), true});
      } else {
        noteLeft("a worker's delivery never came");
      }
    } else if (own < batch.size()) {
      arranged.push_back(std::move(batch[own++]));
    } else {
      noteLeft("its drain was shorter");
    }
  }
  if (own < batch.size()) noteLeft("its drain was longer");
  // Surplus items are still run, after the recorded ones, so that no work of the game is lost.
  for (; own < batch.size(); ++own)
    arranged.push_back(std::move(batch[own]));
  batch = std::move(arranged);
}
