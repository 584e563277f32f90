// Saves finished pictures as PNG on worker threads while the generator goes
// on drawing: compressing is most of the generator's time.
//
// add() hands over a canvas and its path (it waits while many saves are
// pending, so memory stays bounded); finish() waits for every save and says
// whether all of them worked. Each file depends only on its own canvas, so
// the output is the same whatever order the workers run in. IMG_Init must
// have been called for PNG before the first add().
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Canvas.h"

namespace art {

class SaveQueue {
 public:
  SaveQueue();
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  void add(Canvas canvas, std::string path);
  bool finish();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<Canvas, std::string>> pending_;
  int busy_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace art
