// Hands work from any thread to the main thread.
//
// Worker threads (the HTTP client, host callbacks, background computations)
// must not touch scenes or stores; they post a function here instead and the
// main loop runs it at the start of its next frame step. Contract:
// - post may be called from any thread at any time,
//   including from a function being drained; getInstance is safe from any
//   thread as well.
// - drain() runs, on the calling (main) thread and in the order they were
//   posted, the functions queued before the drain began. Functions queued
//   while draining run at the next drain.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/SingletonRegistry.h"

namespace engine {

class MainThreadQueue {
 public:
  static MainThreadQueue& getInstance();

  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // An empty function is ignored.
  void post(std::function<void()> function);
  // Returns how many functions ran.
  size_t drain();
  size_t pendingCount() const;

 private:
  friend class Singleton<MainThreadQueue>;
  MainThreadQueue() = default;

  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
