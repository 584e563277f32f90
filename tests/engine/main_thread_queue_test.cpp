/*
 * Checks that functions posted to MainThreadQueue from several threads wait there until drain()
 * runs them on the draining thread. A drain returns how many functions it ran, and leaves those
 * posted by the functions it is running for the next one. Posts from one thread keep their order,
 * and none are lost when posting and draining overlap.
 */
#include "engine/event/MainThreadQueue.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"

namespace {

using engine::MainThreadQueue;

class MainThreadQueueTest : public GameTest {};

TEST_F(MainThreadQueueTest, FunctionsPostedFromManyThreadsAllRunOnTheMainThreadInOrder) {
  constexpr int kThreads = 6;
  constexpr int kEach = 500;
  const auto mainThread = std::this_thread::get_id();
  std::map<int, std::vector<int>> received;  // touched on the main thread only
  bool allOnMain = true;

  // The workers make the queue's first use, racing each other to create it.
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // t and i are copied because both loops are over by the time the function runs.
        MainThreadQueue::getInstance().post([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
          received[t].push_back(i);
        });
      }
    });
  }
  for (auto& worker : workers)
    worker.join();

  EXPECT_TRUE(received.empty());  // nothing runs before the drain
  EXPECT_EQ(MainThreadQueue::getInstance().drain(), static_cast<size_t>(kThreads * kEach));
  EXPECT_TRUE(allOnMain);
  ASSERT_EQ(received.size(), static_cast<size_t>(kThreads));
  for (const auto& [thread, values] : received) {
    std::vector<int> expected(kEach);
    for (int i = 0; i < kEach; ++i)
      expected[i] = i;
    // Only the order within one thread is fixed; how the threads mix is left to chance.
    EXPECT_EQ(values, expected) << "thread " << thread;
  }
}

TEST_F(MainThreadQueueTest, FunctionsQueuedWhileDrainingWaitForTheNextDrain) {
  auto& queue = MainThreadQueue::getInstance();
  std::vector<std::string> ran;
  queue.post([&] {
    ran.push_back("first");
    queue.post([&] { ran.push_back("posted while draining"); });
  });
  queue.post(nullptr);  // ignored

  // Only one function counts: the null was never queued, and the inner post came too late for this
  // drain.
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  EXPECT_EQ(queue.pendingCount(), 1u);
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted while draining"}));
  EXPECT_EQ(queue.drain(), 0u);
}

TEST_F(MainThreadQueueTest, WorkersPostingDuringDrainsLoseNothing) {
  auto& queue = MainThreadQueue::getInstance();
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::atomic<int> finished{0};
  // A plain int is enough, since only drain() on this thread runs the functions that raise it.
  int ran = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i)
        queue.post([&ran] { ++ran; });
      // Raised after the worker's last post, so when it reaches kThreads all 8000 functions have
      // been posted.
      ++finished;
    });
  }
  while (finished < kThreads)
    queue.drain();
  for (auto& worker : workers)
    worker.join();
  // The last drain in the loop may have begun before the final posts, so one more picks up the
  // rest.
  queue.drain();
  EXPECT_EQ(ran, kThreads * kEach);
}

}  // namespace
