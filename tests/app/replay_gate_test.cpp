// The main-thread queue's gate, which recorded and replayed runs put in front
// of the work that other threads post.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "engine/event/MainThreadQueue.h"

namespace {

using engine::MainThreadQueue;

// Holds what other threads post when asked to, and puts it back at the
// front of the next drain; notes what each drain held.
class HoldingGate : public MainThreadQueue::Gate {
 public:
  bool hold = false;
  std::vector<std::function<void()>> held;
  std::vector<std::vector<bool>> batches;  // outside marks, per drain

  bool takeOutside(std::function<void()>& function) override {
    if (!hold) return false;
    held.push_back(std::move(function));
    return true;
  }
  void arrange(std::vector<MainThreadQueue::Item>& batch) override {
    std::vector<bool> marks;
    for (const auto& item : batch)
      marks.push_back(item.outside);
    batches.push_back(marks);
    for (auto& function : held)
      batch.insert(batch.begin(), {std::move(function), true});
    held.clear();
  }
};

class ReplayGateTest : public GameTest {};

TEST_F(ReplayGateTest, MarksHoldsAndArrangesWorkFromOtherThreads) {
  auto& queue = MainThreadQueue::getInstance();
  auto gate = std::make_shared<HoldingGate>();
  queue.setGate(gate);
  std::vector<std::string> ran;
  std::vector<size_t> positions;
  auto note = [&](const char* what) {
    return [&, what] {
      ran.push_back(what);
      positions.push_back(queue.drainPosition());
    };
  };

  queue.post(note("main"));
  std::thread([&] { queue.post(note("worker")); }).join();
  EXPECT_EQ(queue.drain(), 2u);
  EXPECT_EQ(gate->batches.back(), (std::vector<bool>{false, true}));
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"}));
  EXPECT_EQ(positions, (std::vector<size_t>{0, 1}));

  // Held work stays out of the queue until the gate puts it in a batch.
  gate->hold = true;
  ran.clear();
  positions.clear();
  std::thread([&] { queue.post(note("held")); }).join();
  EXPECT_EQ(queue.pendingCount(), 0u);
  queue.post(note("main"));
  EXPECT_EQ(queue.drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"held", "main"}));
  EXPECT_EQ(positions, (std::vector<size_t>{0, 1}));

  // Without a gate nothing is marked or held.
  queue.setGate(nullptr);
  std::thread([&] { queue.post(note("plain")); }).join();
  EXPECT_EQ(queue.pendingCount(), 1u);
  EXPECT_EQ(queue.drain(), 1u);
}

}  // namespace
