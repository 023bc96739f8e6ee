#include "serial/WyComPortList.h"

#include <libudev.h>

#include <memory>
#include <optional>
#include <vector>

#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

// Port discovery on Linux: every tty device with a real parent device that has a COM
// alias, named by its USB parent's attributes or the hardware database.

namespace {

struct TUdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using TUdevPtr = std::unique_ptr<T, TUdevDeleter>;

std::string Text(const char* value) {
  return value ? value : "";
}

// The USB device's attribute, else the hardware database's property of the tty device.
std::string DeviceText(udev_device* tty, const char* usb_attribute, const char* hwdb_property) {
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
  if (usb) {
    std::string text = Text(udev_device_get_sysattr_value(usb, usb_attribute));
    if (!text.empty())
      return Trim(text);
  }
  return Trim(Text(udev_device_get_property_value(tty, hwdb_property)));
}

// A ttyS slot the 8250 driver registered without finding a UART behind it.
bool IsPhantomSerial8250(udev_device* parent) {
  return Text(udev_device_get_subsystem(parent)) == "platform" &&
         Text(udev_device_get_sysname(parent)) == "serial8250";
}

std::optional<std::string> DisplayName(udev_device* tty) {
  udev_device* parent = udev_device_get_parent(tty);
  if (!parent || IsPhantomSerial8250(parent))
    return std::nullopt;  // virtual ttys have no parent
  std::string node = Text(udev_device_get_devnode(tty));
  std::string alias = ComPortAlias(node);
  if (alias.empty())
    return std::nullopt;
  return DeviceText(tty, "manufacturer", "ID_VENDOR_FROM_DATABASE") + " " +
         DeviceText(tty, "product", "ID_MODEL_FROM_DATABASE") + " " + node + " (" + alias + ")";
}

// Limits the scan to the node families that have COM aliases (ComPortAlias); a desktop has
// hundreds of virtual ttys whose sysfs entries would otherwise all be read.
bool MatchAliasedNames(udev_enumerate* enumerate) {
  for (const char* pattern : {"ttyS*", "ttyUSB*", "ttyACM*", "ttyAMA*"}) {
    if (udev_enumerate_add_match_sysname(enumerate, pattern) < 0)
      return false;
  }
  return true;
}

}  // namespace

void EnumComPorts(TStringList& strings) {
  TUdevPtr<udev> context(udev_new());
  if (!context)
    throw Exception(WyTr("WyComPortList", "udev is not available"));
  TUdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
  if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
      !MatchAliasedNames(enumerate.get()) || udev_enumerate_scan_devices(enumerate.get()) < 0)
    throw Exception(WyTr("WyComPortList", "udev cannot list the tty devices"));

  std::vector<std::string> names;
  udev_list_entry* item;
  udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumerate.get())) {
    TUdevPtr<udev_device> tty(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(item)));
    if (!tty)
      continue;  // gone since the scan
    if (auto name = DisplayName(tty.get()))
      names.push_back(std::move(*name));
  }
  SetComPortList(strings, names);
}
