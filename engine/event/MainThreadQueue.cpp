#include "engine/event/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
  // The first call may come from a worker while the main thread makes its own
  // first call; the lazy creation must not race.
  static std::mutex creation;
  std::lock_guard<std::mutex> lock(creation);
  return Singleton<MainThreadQueue>::instance();
}

void MainThreadQueue::post(std::function<void()> function) {
  if (!function) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(function));
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(pending_);
  }
  for (auto& function : batch)
    function();
  return batch.size();
}

size_t MainThreadQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

}  // namespace engine
