// Records a run as it plays (RunRecord.h, RecordFile.h).
//
// start() takes the writable directory's files and creates the file;
// begin() writes the header once the run knows its mode; attach() then watches the run: the
// main-thread queue's drains (which items came from outside the main thread), the host's callbacks
// as they are handled, and the scripted taps. The run tells it the rest: window touches and
// lifecycle changes as they are handed on, and each step as it ends. Closing: beginClosing() before
// the closing step, finish() once the saves are on disk. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordFile.h"
#include "RunRecord.h"
#include "engine/backend/sdl/SdlWindowLoop.h"

class Recorder : public std::enable_shared_from_this<Recorder> {
 public:
  // `header` gives the build, mode, seed and start; the files are taken
  // here. Null, with the reason, when the record cannot be made.
  static std::shared_ptr<Recorder> start(const std::string& path, const std::string& dataDir,
                                         RunRecord header, std::string* why);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder();

  // Writes the header, now that the mode is known.
  void begin(bool window);
  void attach();
  void detach();

  void noteWindowInput(const engine::WindowInput& input);
  void noteWindow(bool minimized);
  void noteTap(engine::Point at);
  void noteWall(double seconds);
  void noteBatch(const std::vector<bool>& outside);
  void noteCallback(const engine::HostCallback& callback);

  void stepDone();  // one headless step
  void frameDone(double dt, double offset);
  void beginClosing();
  // Where finish() finds the ranking server's answers; none without it.
  void setAnswerSource(std::function<std::vector<RecordedAnswer>()> source);
  // Writes the closing step, the final saves and the end. False, with a
  // line, when the record could not be written in full.
  bool finish();

 private:
  Recorder(RunRecord header, std::unique_ptr<RecordWriter> writer, std::string path,
           std::string dataDir);
  void write(const RecordEvent& event);
  void flushSteps();
  void flushDrain();

  RunRecord header_;
  std::unique_ptr<RecordWriter> writer_;
  std::string path_;
  std::string dataDir_;
  int64_t pendingSteps_ = 0;  // headless steps not yet written
  int64_t steps_ = 0;
  size_t batchSize_ = 0;
  std::vector<RecordEvent> drain_;  // this step's outside deliveries
  bool attached_ = false;
  std::function<std::vector<RecordedAnswer>()> answers_;
};
