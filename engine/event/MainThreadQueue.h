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
//
// A recorded or replayed run installs a gate. Work posted from another
// thread than the one that installed the gate lands at a moment that varies
// between runs; the gate sees each such post first and may keep it (a replay
// holds it back until the drain the record names), and it sees each drain's
// batch before anything runs, with every item marked as coming from outside
// or not, and may add to it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/SingletonRegistry.h"

namespace engine {

class MainThreadQueue {
 public:
  struct Item {
    std::function<void()> function;
    bool outside = false;  // posted from another thread than the gate's
  };

  class Gate {
   public:
    virtual ~Gate() = default;
    // Any thread. True keeps the function out of the queue: the gate has
    // taken it.
    virtual bool takeOutside(std::function<void()>& function) = 0;
    // Main thread, at each drain, before the batch runs; may reorder or add.
    virtual void arrange(std::vector<Item>& batch) = 0;
  };

  static MainThreadQueue& getInstance();

  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // An empty function is ignored.
  void post(std::function<void()> function);
  // Returns how many functions ran.
  size_t drain();
  size_t pendingCount() const;

  // Installs a gate; the calling thread counts as the main thread. Null
  // removes it.
  void setGate(std::shared_ptr<Gate> gate);
  // While a drain runs (main thread): the position in its batch of the
  // function running now.
  size_t drainPosition() const { return position_; }

 private:
  friend class Singleton<MainThreadQueue>;
  MainThreadQueue() = default;

  mutable std::mutex mutex_;
  std::vector<Item> pending_;
  std::shared_ptr<Gate> gate_;
  std::thread::id gateThread_;
  size_t position_ = 0;
};

}  // namespace engine
