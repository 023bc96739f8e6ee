#pragma once
// Hot-plug of serial ports. On Linux a udev monitor of the tty subsystem whose descriptor
// becomes readable when a tty device is added, removed or changed: the owner watches Fd()
// (a QSocketNotifier, say) and calls TakeChanges when it is readable. On Windows there is
// no descriptor: the owner calls TakeChanges every PollInterval, which compares the ports
// of the SERIALCOMM key with those it saw last. One header, one source file per platform.

#include <chrono>
#include <memory>

class TWyPortMonitor {
 public:
  TWyPortMonitor();
  ~TWyPortMonitor();
  TWyPortMonitor(const TWyPortMonitor&) = delete;
  TWyPortMonitor& operator=(const TWyPortMonitor&) = delete;

  // The descriptor to watch for reading; -1 when there is none (Windows, or udev
  // monitoring is unavailable).
  int Fd() const;
  // How often to call TakeChanges when Fd() is -1; 0 when there is nothing to poll.
  std::chrono::milliseconds PollInterval() const;
  // Takes what changed since the last call without blocking; true when a serial port
  // came or went.
  bool TakeChanges();

 private:
  struct TState;
  std::unique_ptr<TState> F;
};
