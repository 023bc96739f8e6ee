#include "runtime/WyThreadedQueue.h"

TThreadedQueue::TThreadedQueue(int depth, std::chrono::milliseconds push_timeout,
                               std::chrono::milliseconds pop_timeout)
    : FDepth(static_cast<std::size_t>(depth)),
      FPushTimeout(push_timeout),
      FPopTimeout(pop_timeout) {}

TWaitResult TThreadedQueue::PushItem(std::string line) {
  return Push(std::move(line), FPushTimeout);
}

TWaitResult TThreadedQueue::PushItemNow(std::string line) {
  return Push(std::move(line), std::chrono::milliseconds(0));
}

TWaitResult TThreadedQueue::Push(std::string line, std::chrono::milliseconds timeout) {
  std::unique_lock lock(FMutex);
  const bool room =
      FNotFull.wait_for(lock, timeout, [&] { return FShutDown || FItems.size() < FDepth; });
  if (FShutDown)
    return TWaitResult::wrAbandoned;
  if (!room)
    return TWaitResult::wrTimeout;
  FItems.push_back(std::move(line));
  lock.unlock();
  FNotEmpty.notify_one();
  return TWaitResult::wrSignaled;
}

TWaitResult TThreadedQueue::PopItem(std::string& line) {
  std::unique_lock lock(FMutex);
  const auto ready_to_pop = [&] { return FShutDown || !FItems.empty(); };
  // Without a time-out there is nothing to wait for, not even a wake-up.
  const bool ready = FPopTimeout.count() == 0 ? ready_to_pop()
                                              : FNotEmpty.wait_for(lock, FPopTimeout, ready_to_pop);
  if (!ready || FItems.empty()) {
    line.clear();
    return ready ? TWaitResult::wrAbandoned : TWaitResult::wrTimeout;
  }
  line = std::move(FItems.front());
  FItems.pop_front();
  lock.unlock();
  FNotFull.notify_one();
  return TWaitResult::wrSignaled;
}

void TThreadedQueue::DoShutDown() {
  {
    std::lock_guard lock(FMutex);
    FShutDown = true;
  }
  FNotEmpty.notify_all();
  FNotFull.notify_all();
}

int TThreadedQueue::QueueSize() const {
  std::lock_guard lock(FMutex);
  return static_cast<int>(FItems.size());
}

bool TThreadedQueue::ShutDown() const {
  std::lock_guard lock(FMutex);
  return FShutDown;
}
