#pragma once
// The watch of an open serial port: it waits for the device and reports what comes through
// the port's notifiers, on a thread of its own until the port closes or, with CallerWaits,
// only in the caller's waits. Starting and ending the thread is the same on every
// platform; each platform's file says how to wait (WyCommLinux.cpp, WyCommWin.cpp).

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "serial/WyComm.h"

class TWyCommWatch {
 public:
  explicit TWyCommWatch(TWyComm* owner) : FOwner(owner) {}
  // The thread must have been stopped: the platform's part is gone before this runs.
  virtual ~TWyCommWatch() = default;
  TWyCommWatch(const TWyCommWatch&) = delete;
  TWyCommWatch& operator=(const TWyCommWatch&) = delete;

  // Runs WatchLoop on a thread of its own.
  void StartThread();
  // Ends the thread, if any, and waits for it.
  void StopThread();

  // Makes a pending wait return so the loop rereads the mask and whether it is to end.
  virtual void Wake() = 0;
  // The caller's wait (CallerWaits): at most `timeout_ms` for the device, then the report
  // of what came. Returns why the link ended, "" while it works.
  virtual std::string WaitOnce(uint32_t timeout_ms) = 0;

 protected:
  // The thread's body: waits and reports until Ending(). Returns why it ended on its own,
  // "" when told to end.
  virtual std::string WatchLoop() = 0;
  bool Ending() const { return FEnding; }

  // The events the watch reports now.
  TWyCommEventMask ActiveMask() const {
    return TWyCommEventMask::FromBits(FOwner->FActiveMask.load());
  }
  // Someone receives what comes in.
  bool HasReceiver() const { return static_cast<bool>(FOwner->OnCommReceive); }
  void ReportReceive() { FOwner->NotifyCommReceive(); }
  void ReportEvent(TWyCommEventMask mask) { FOwner->NotifyCommEvent(mask); }

 private:
  TWyComm* const FOwner;
  std::atomic<bool> FEnding{false};
  std::thread FThread;
};
