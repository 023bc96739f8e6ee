#pragma once
// Hot-plug of serial ports: a udev monitor of the tty subsystem whose descriptor becomes
// readable when a tty device is added, removed or changed. The owner polls Fd() (a
// QSocketNotifier, say) and calls TakeChanges when it is readable.

struct udev;
struct udev_monitor;

class TWyPortMonitor {
 public:
  TWyPortMonitor();
  ~TWyPortMonitor();
  TWyPortMonitor(const TWyPortMonitor&) = delete;
  TWyPortMonitor& operator=(const TWyPortMonitor&) = delete;

  // The descriptor to watch for reading; -1 when udev monitoring is unavailable.
  int Fd() const;
  // Drains the pending events without blocking; true when a tty device was added or
  // removed among them.
  bool TakeChanges();

 private:
  udev* FUdev = nullptr;
  udev_monitor* FMonitor = nullptr;
};
