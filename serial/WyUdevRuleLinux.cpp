#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "runtime/WyPath.h"
#include "serial/WyUdevRule.h"

namespace {

struct TUdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string NoUdevRuleNeeded() {
  return "";
}

std::optional<TWyUsbIds> PortUsbIds(const std::string& node) {
  std::unique_ptr<udev, TUdevDeleter> context(udev_new());
  if (!context)
    return std::nullopt;
  const std::string name = PathUtf8(Utf8Path(node).filename());
  std::unique_ptr<udev_device, TUdevDeleter> tty(
      udev_device_new_from_subsystem_sysname(context.get(), "tty", name.c_str()));
  udev_device* usb =
      tty ? udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device") : nullptr;
  const char* vendor = usb ? udev_device_get_sysattr_value(usb, "idVendor") : nullptr;
  const char* product = usb ? udev_device_get_sysattr_value(usb, "idProduct") : nullptr;
  if (!vendor || !product)
    return std::nullopt;
  return TWyUsbIds{Lower(vendor), Lower(product)};
}
