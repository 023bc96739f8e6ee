#include "serial/WyPortMonitor.h"

#include <libudev.h>

#include <string_view>

TWyPortMonitor::TWyPortMonitor() : FUdev(udev_new()) {
  if (!FUdev)
    return;
  // Events as udev sends them once its rules have run, so the new node exists.
  FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
  if (FMonitor && (udev_monitor_filter_add_match_subsystem_devtype(FMonitor, "tty", nullptr) < 0 ||
                   udev_monitor_enable_receiving(FMonitor) < 0)) {
    udev_monitor_unref(FMonitor);
    FMonitor = nullptr;
  }
}

TWyPortMonitor::~TWyPortMonitor() {
  if (FMonitor)
    udev_monitor_unref(FMonitor);
  if (FUdev)
    udev_unref(FUdev);
}

int TWyPortMonitor::Fd() const {
  return FMonitor ? udev_monitor_get_fd(FMonitor) : -1;
}

bool TWyPortMonitor::TakeChanges() {
  bool changed = false;
  // The monitor's socket does not block: receiving ends when nothing is pending.
  while (udev_device* device = FMonitor ? udev_monitor_receive_device(FMonitor) : nullptr) {
    const char* action = udev_device_get_action(device);
    const std::string_view what = action ? action : "";
    changed = changed || what == "add" || what == "remove";
    udev_device_unref(device);
  }
  return changed;
}
