#include "runtime/WyThreadedQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ThreadedQueueTest, KeepsOrderAndRefusesBeyondItsDepth) {
  TThreadedQueue queue(10, 10ms, 10ms);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(queue.PushItem("line" + std::to_string(i)), TWaitResult::wrSignaled);
  }
  EXPECT_EQ(queue.PushItem("eleventh"), TWaitResult::wrTimeout);
  EXPECT_EQ(queue.QueueSize(), 10);
  std::string line;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(queue.PopItem(line), TWaitResult::wrSignaled);
    EXPECT_EQ(line, "line" + std::to_string(i));
  }
  line = "stale";
  EXPECT_EQ(queue.PopItem(line), TWaitResult::wrTimeout);
  EXPECT_EQ(line, "");
}

TEST(ThreadedQueueTest, WaitingPushSucceedsWhenThePopMakesRoom) {
  TThreadedQueue queue(1, 5s, 5s);
  queue.PushItem("first");
  std::thread producer([&] { EXPECT_EQ(queue.PushItem("second"), TWaitResult::wrSignaled); });
  std::string line;
  EXPECT_EQ(queue.PopItem(line), TWaitResult::wrSignaled);
  EXPECT_EQ(line, "first");
  producer.join();
  EXPECT_EQ(queue.PopItem(line), TWaitResult::wrSignaled);
  EXPECT_EQ(line, "second");
}

TEST(ThreadedQueueTest, ShutdownWakesWaitersAndStopsPushes) {
  TThreadedQueue queue(10, 10ms, 1h);
  std::thread consumer([&] {
    std::string line = "x";
    EXPECT_EQ(queue.PopItem(line), TWaitResult::wrAbandoned);
    EXPECT_EQ(line, "");
  });
  std::this_thread::sleep_for(20ms);
  queue.DoShutDown();
  consumer.join();
  EXPECT_TRUE(queue.ShutDown());
  EXPECT_EQ(queue.PushItem("late"), TWaitResult::wrAbandoned);
  EXPECT_EQ(queue.QueueSize(), 0);
}

}  // namespace
