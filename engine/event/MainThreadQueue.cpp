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
  std::shared_ptr<Gate> gate;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!gate_ || std::this_thread::get_id() == gateThread_) {
      pending_.push_back({std::move(function), false});
      return;
    }
    gate = gate_;
  }
  // The gate is asked outside the lock: it may block or post itself.
  if (gate->takeOutside(function)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back({std::move(function), true});
}

size_t MainThreadQueue::drain() {
  std::vector<Item> batch;
  std::shared_ptr<Gate> gate;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(pending_);
    gate = gate_;
  }
  if (gate) gate->arrange(batch);
  for (position_ = 0; position_ < batch.size(); ++position_) {
    if (batch[position_].function) batch[position_].function();
  }
  position_ = 0;
  return batch.size();
}

size_t MainThreadQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

void MainThreadQueue::setGate(std::shared_ptr<Gate> gate) {
  std::lock_guard<std::mutex> lock(mutex_);
  gate_ = std::move(gate);
  gateThread_ = std::this_thread::get_id();
}

}  // namespace engine
