/*
 * Runs a bounded producer-consumer queue: add() feeds up to 64 waiting canvases to the workers,
 * and finish() drains the queue and joins them. One mutex guards the shared state and one
 * condition variable announces its changes.
 */
#include "SaveQueue.h"

#include <algorithm>
#include <cstdio>

namespace art {

namespace {
constexpr size_t kMaxPending = 64;
}

SaveQueue::SaveQueue() {
  // hardware_concurrency() may return 0 when the count is unknown; the clamp still starts one
  // worker.
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned i = 0; i < count; ++i)
    workers_.emplace_back([this] { work(); });
}

SaveQueue::~SaveQueue() {
  finish();
}

void SaveQueue::add(Canvas canvas, std::string path) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_.size() < kMaxPending; });
  pending_.emplace_back(std::move(canvas), std::move(path));
  changed_.notify_all();
}

bool SaveQueue::finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_.empty() && busy_ == 0; });
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
  return !failed_;
}

void SaveQueue::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;
    auto job = std::move(pending_.front());
    pending_.pop_front();
    // Counted under the same lock as the pop, so finish() can't see an empty queue while this job
    // is unsaved.
    ++busy_;
    changed_.notify_all();
    lock.unlock();
    bool ok = job.first.savePng(job.second);
    if (!ok) std::fprintf(stderr, "art: cannot write %s\n", job.second.c_str());
    lock.lock();
    failed_ = failed_ || !ok;
    --busy_;
    changed_.notify_all();
  }
}

}  // namespace art
