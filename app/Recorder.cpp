/*
 * Turns what happens around the running main loop into the events of a record. Input, window
 * changes, wall clock readings and taps are written as they are noted, ahead of the step they
 * belong to. Queue deliveries wait in drain_ until the step ends, because a callback completes its
 * entry only when it runs. Quiet headless steps are merely counted, and the count is written
 * before the next event. The queue, the host bridge and the tap script reach the recorder through
 * weak pointers that attach() sets up and detach() clears.
 */
#include "Recorder.h"

#include <algorithm>
#include <cstdio>

#include "DataSnapshot.h"
#include "ScriptedInput.h"
#include "engine/event/MainThreadQueue.h"

namespace {

// Notes which items of each drain came from outside; keeps none back.
class RecordingGate : public engine::MainThreadQueue::Gate {
 public:
  explicit RecordingGate(std::weak_ptr<Recorder> recorder) : recorder_(std::move(recorder)) {}
  bool takeOutside(std::function<void()>&) override { return false; }
  void arrange(std::vector<engine::MainThreadQueue::Item>& batch) override {
    std::shared_ptr<Recorder> recorder = recorder_.lock();
    // With the recorder gone the batch runs as it is; only the noting stops.
    if (!recorder) return;
    std::vector<bool> outside;
    outside.reserve(batch.size());
    for (const auto& item : batch)
      outside.push_back(item.outside);
    recorder->noteBatch(outside);
  }

 private:
  std::weak_ptr<Recorder> recorder_;
};

}  // namespace

// The snapshot comes before the record file is created, so a failed snapshot returns null without
// having created one.
std::shared_ptr<Recorder> Recorder::start(const std::string& path, const std::string& dataDir,
                                          RunRecord header, std::string* why) {
  std::optional<std::vector<RecordedFile>> files = data_snapshot::take(dataDir, path, why);
  if (!files) return nullptr;
  header.files = std::move(*files);
  std::unique_ptr<RecordWriter> writer = RecordWriter::create(path, why);
  if (!writer) return nullptr;
  // The private constructor rules out make_shared. Shared ownership is required all the same, as
  // attach() calls weak_from_this().
  return std::shared_ptr<Recorder>(
      new Recorder(std::move(header), std::move(writer), path, dataDir));
}

Recorder::Recorder(RunRecord header, std::unique_ptr<RecordWriter> writer, std::string path,
                   std::string dataDir)
    : header_(std::move(header)),
      writer_(std::move(writer)),
      path_(std::move(path)),
      dataDir_(std::move(dataDir)) {}

// Must run once and before the first event, since the header lines open the file. A second call
// would write a second header, without the files.
void Recorder::begin(bool window) {
  header_.window = window;
  writer_->writeHeader(header_);
  header_.files.clear();  // written; no need to hold them any longer
}

Recorder::~Recorder() {
  detach();
}

void Recorder::attach() {
  if (attached_) return;
  attached_ = true;
  // These closures are kept by long-lived singletons. A strong pointer in them would keep the
  // recorder alive, and its destructor would never get to detach().
  std::weak_ptr<Recorder> weak = weak_from_this();
  engine::MainThreadQueue::getInstance().setGate(std::make_shared<RecordingGate>(weak));
  engine::HostBridge::getInstance().setCallbackObserver([weak](const engine::HostCallback& c) {
    if (auto recorder = weak.lock()) recorder->noteCallback(c);
  });
  scripted_input::setTapObserver([weak](engine::Point at) {
    if (auto recorder = weak.lock()) recorder->noteTap(at);
  });
}

void Recorder::detach() {
  // A recorder that never attached must not clear a gate or observers that someone else has set.
  if (!attached_) return;
  attached_ = false;
  engine::MainThreadQueue::getInstance().setGate(nullptr);
  engine::HostBridge::getInstance().setCallbackObserver(nullptr);
  scripted_input::setTapObserver(nullptr);
}

// Folds a run of quiet steps into one event: five steps followed by a tap give "steps 5" and then
// the tap, which thus belongs to the sixth step. It goes straight to the writer because write()
// itself calls this first.
void Recorder::flushSteps() {
  if (pendingSteps_ == 0) return;
  RecordEvent steps;
  steps.kind = RecordEvent::Kind::Steps;
  steps.count = pendingSteps_;
  pendingSteps_ = 0;
  writer_->writeEvent(steps);
}

void Recorder::write(const RecordEvent& event) {
  // An event belongs to the step after the ones already taken.
  flushSteps();
  writer_->writeEvent(event);
}

void Recorder::noteWindowInput(const engine::WindowInput& input) {
  RecordEvent event;
  event.at = input.at;
  event.touchId = input.touchId;
  switch (input.kind) {
    case engine::WindowInput::Kind::Press: event.phase = RecordEvent::TouchPhase::Press; break;
    case engine::WindowInput::Kind::Drag: event.phase = RecordEvent::TouchPhase::Drag; break;
    case engine::WindowInput::Kind::Release: event.phase = RecordEvent::TouchPhase::Release; break;
    case engine::WindowInput::Kind::Wheel:
      event.kind = RecordEvent::Kind::Wheel;
      event.notches = input.notches;
      write(event);
      // Leaving here keeps the Wheel kind, which the code after the switch would overwrite with
      // Touch.
      return;
  }
  event.kind = RecordEvent::Kind::Touch;
  write(event);
}

void Recorder::noteWindow(bool minimized) {
  RecordEvent event;
  event.kind = RecordEvent::Kind::Window;
  event.minimized = minimized;
  write(event);
}

void Recorder::noteTap(engine::Point at) {
  RecordEvent event;
  event.kind = RecordEvent::Kind::Tap;
  event.at = at;
  write(event);
}

void Recorder::noteWall(double seconds) {
  RecordEvent event;
  event.kind = RecordEvent::Kind::Wall;
  event.offset = seconds;
  write(event);
}

// Starts the step's list afresh. Flags {false, true, false, true} give entries at positions 1 and
// 3 and a batch size of 4. Each entry counts as a worker's delivery until noteCallback() finds a
// callback running at its position.
void Recorder::noteBatch(const std::vector<bool>& outside) {
  batchSize_ = outside.size();
  drain_.clear();
  for (size_t i = 0; i < outside.size(); ++i) {
    if (!outside[i]) continue;
    RecordEvent event;
    event.kind = RecordEvent::Kind::Drain;
    event.position = i;
    event.worker = true;
    drain_.push_back(event);
  }
}

void Recorder::noteCallback(const engine::HostCallback& callback) {
  // A callback runs inside the drain; the item running now is the one that
  // carried it, whichever thread posted it.
  const size_t position = engine::MainThreadQueue::getInstance().drainPosition();
  auto it = std::find_if(drain_.begin(), drain_.end(),
                         [position](const RecordEvent& e) { return e.position == position; });
  // No entry means the item was not flagged as outside, yet it carried a callback that must be
  // replayed. The new entry goes to the end, perhaps out of position order, which flushDrain()
  // puts right.
  if (it == drain_.end()) {
    RecordEvent event;
    event.kind = RecordEvent::Kind::Drain;
    event.position = position;
    it = drain_.insert(drain_.end(), event);
  }
  it->worker = false;
  it->callback = callback;
}

void Recorder::flushDrain() {
  // Replayer::arrange() walks the positions upwards once, so they must be written in ascending
  // order. Entries at 1 and 3 with a callback added at 2 stand as 1, 3, 2 before this sort.
  std::stable_sort(drain_.begin(), drain_.end(), [](const RecordEvent& a, const RecordEvent& b) {
    return a.position < b.position;
  });
  for (RecordEvent& event : drain_) {
    event.drainSize = batchSize_;
    write(event);
  }
  drain_.clear();
  batchSize_ = 0;
}

void Recorder::stepDone() {
  // The deliveries go out before the step is counted, so that they precede the step they ran in.
  // Writing them also flushes the earlier quiet steps.
  flushDrain();
  ++pendingSteps_;
  ++steps_;
}

void Recorder::frameDone(double dt, double offset) {
  flushDrain();
  RecordEvent frame;
  frame.kind = RecordEvent::Kind::Frame;
  frame.dt = dt;
  frame.offset = offset;
  write(frame);
  ++steps_;
}

// Drops what is left in drain_, so that finish() writes only deliveries noted from here on as
// those of the closing step.
void Recorder::beginClosing() {
  flushSteps();
  drain_.clear();
  batchSize_ = 0;
}

void Recorder::setAnswerSource(std::function<std::vector<RecordedAnswer>()> source) {
  answers_ = std::move(source);
}

bool Recorder::finish() {
  // The closing step's deliveries have to stand before the Shutdown event, where the replayer
  // gathers them.
  flushDrain();
  RecordEvent closing;
  closing.kind = RecordEvent::Kind::Shutdown;
  write(closing);
  detach();
  const std::vector<RecordedAnswer> answers = answers_ ? answers_() : std::vector<RecordedAnswer>{};
  // The digests are taken from the directory at this moment. steps_ leaves out the closing step,
  // which passes through neither stepDone() nor frameDone().
  const bool ok = writer_->finish(answers, data_snapshot::digest(dataDir_, path_), steps_);
  if (ok) {
    std::printf("record: %s (%lld steps)\n", path_.c_str(), static_cast<long long>(steps_));
  } else {
    std::printf("record: %s could not be written in full\n", path_.c_str());
  }
  return ok;
}
