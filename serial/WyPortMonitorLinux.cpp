#include "serial/WyPortMonitor.h"

#include <libudev.h>

#include <string_view>

struct TWyPortMonitor::TState {
  udev* Udev = nullptr;
  udev_monitor* Monitor = nullptr;
};

TWyPortMonitor::TWyPortMonitor() : F(std::make_unique<TState>()) {
  F->Udev = udev_new();
  if (!F->Udev)
    return;
  // Events as udev sends them once its rules have run, so the new node exists.
  F->Monitor = udev_monitor_new_from_netlink(F->Udev, "udev");
  if (F->Monitor &&
      (udev_monitor_filter_add_match_subsystem_devtype(F->Monitor, "tty", nullptr) < 0 ||
       udev_monitor_enable_receiving(F->Monitor) < 0)) {
    udev_monitor_unref(F->Monitor);
    F->Monitor = nullptr;
  }
}

TWyPortMonitor::~TWyPortMonitor() {
  if (F->Monitor)
    udev_monitor_unref(F->Monitor);
  if (F->Udev)
    udev_unref(F->Udev);
}

int TWyPortMonitor::Fd() const {
  return F->Monitor ? udev_monitor_get_fd(F->Monitor) : -1;
}

std::chrono::milliseconds TWyPortMonitor::PollInterval() const {
  return std::chrono::milliseconds(0);
}

bool TWyPortMonitor::TakeChanges() {
  bool changed = false;
  // The monitor's socket does not block: receiving ends when nothing is pending.
  while (udev_device* device = F->Monitor ? udev_monitor_receive_device(F->Monitor) : nullptr) {
    const char* action = udev_device_get_action(device);
    const std::string_view what = action ? action : "";
    changed = changed || what == "add" || what == "remove";
    udev_device_unref(device);
  }
  return changed;
}
