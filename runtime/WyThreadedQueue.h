#pragma once
// A bounded queue of text lines that two threads share: one pushes, the other pops.
// Push waits for room and pop waits for a line, each at most its time-out.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned };

class TThreadedQueue {
 public:
  TThreadedQueue(int depth, std::chrono::milliseconds push_timeout,
                 std::chrono::milliseconds pop_timeout);

  // Stores `line` unless the queue stays full for the push time-out or was shut down.
  TWaitResult PushItem(std::string line);
  // Stores `line` only when there is room at once; never waits (wrTimeout when full). For
  // a thread that pushes and pops itself, which no one else would make room for.
  TWaitResult PushItemNow(std::string line);
  // Takes the oldest line. Empty for the whole pop time-out: wrTimeout and "".
  // Shut down and empty: wrAbandoned and "" at once.
  TWaitResult PopItem(std::string& line);
  // Wakes every waiting push and pop; later pushes store nothing.
  void DoShutDown();
  int QueueSize() const;
  bool ShutDown() const;

 private:
  TWaitResult Push(std::string line, std::chrono::milliseconds timeout);

  const std::size_t FDepth;
  const std::chrono::milliseconds FPushTimeout;
  const std::chrono::milliseconds FPopTimeout;
  mutable std::mutex FMutex;
  std::condition_variable FNotEmpty;
  std::condition_variable FNotFull;
  std::deque<std::string> FItems;
  bool FShutDown = false;
};
