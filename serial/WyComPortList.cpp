#include "serial/WyComPortList.h"

#include <libudev.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/WyExceptions.h"
#include "runtime/WyRegex.h"
#include "runtime/WySysUtils.h"

namespace {

// One device-node family and the COM numbers it occupies.
struct TNodeFamily {
  std::string_view Prefix;
  int FirstCom;
  int MaxIndex;
};

constexpr TNodeFamily NodeFamilies[] = {
    {"/dev/ttyS", 1, 98},
    {"/dev/ttyUSB", 100, 99},
    {"/dev/ttyACM", 200, 99},
    {"/dev/ttyAMA", 300, 99},
};

// A plain decimal number without sign or leading zeros, so every number has one spelling.
std::optional<int> ParseIndex(std::string_view digits) {
  if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0'))
    return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::mutex OverrideLock;
std::map<std::string, std::string, std::less<>> Overrides;

// Capture group 1 of the first match, or empty.
std::string FirstGroup(const TWyRegex& pattern, std::string_view text) {
  const auto groups = pattern.Match(text);
  return groups ? (*groups)[1] : "";
}

// --- udev ---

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

struct TPortEntry {
  std::string SortKey;
  std::string DisplayName;
};

// A ttyS slot the 8250 driver registered without finding a UART behind it.
bool IsPhantomSerial8250(udev_device* parent) {
  return Text(udev_device_get_subsystem(parent)) == "platform" &&
         Text(udev_device_get_sysname(parent)) == "serial8250";
}

std::optional<TPortEntry> PortEntry(udev_device* tty) {
  udev_device* parent = udev_device_get_parent(tty);
  if (!parent || IsPhantomSerial8250(parent))
    return std::nullopt;  // virtual ttys have no parent
  std::string node = Text(udev_device_get_devnode(tty));
  std::string alias = ComPortAlias(node);
  if (alias.empty())
    return std::nullopt;
  std::string name =
      DeviceText(tty, "product", "ID_MODEL_FROM_DATABASE") + " " + node + " (" + alias + ")";
  std::string manufacturer = DeviceText(tty, "manufacturer", "ID_VENDOR_FROM_DATABASE");
  return TPortEntry{IntToHex(StrToInt(ExtractComPortNumber(name)), 4), manufacturer + " " + name};
}

// Limits the scan to the node families that have COM aliases; a desktop has hundreds of
// virtual ttys whose sysfs entries would otherwise all be read.
bool MatchAliasedNames(udev_enumerate* enumerate) {
  for (const TNodeFamily& family : NodeFamilies) {
    const std::string pattern =
        std::string(family.Prefix.substr(std::string_view("/dev/").size())) + "*";
    if (udev_enumerate_add_match_sysname(enumerate, pattern.c_str()) < 0)
      return false;
  }
  return true;
}

}  // namespace

void EnumComPorts(TStringList& strings) {
  TUdevPtr<udev> context(udev_new());
  if (!context)
    throw Exception("udev is not available");
  TUdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
  if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
      !MatchAliasedNames(enumerate.get()) || udev_enumerate_scan_devices(enumerate.get()) < 0)
    throw Exception("udev cannot list the tty devices");

  std::vector<TPortEntry> entries;
  udev_list_entry* item;
  udev_list_entry_foreach(item, udev_enumerate_get_list_entry(enumerate.get())) {
    TUdevPtr<udev_device> tty(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(item)));
    if (!tty)
      continue;  // gone since the scan
    if (auto entry = PortEntry(tty.get()))
      entries.push_back(std::move(*entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const TPortEntry& a, const TPortEntry& b) {
    return UpperCase(a.SortKey) < UpperCase(b.SortKey);
  });

  strings.Clear();
  for (TPortEntry& entry : entries)
    strings.Add(std::move(entry.DisplayName));
}

std::string ExtractComPortName(std::string_view text) {
  static const TWyRegex pattern(R"(\((COM\d+)\)$)");
  return FirstGroup(pattern, text);
}

std::string ExtractComPortNumber(std::string_view text) {
  static const TWyRegex pattern(R"(\(COM(\d+)\)$)");
  return FirstGroup(pattern, text);
}

std::string ComPortAlias(std::string_view device_node) {
  for (const TNodeFamily& family : NodeFamilies) {
    if (!device_node.starts_with(family.Prefix))
      continue;
    std::optional<int> index = ParseIndex(device_node.substr(family.Prefix.size()));
    if (index && *index <= family.MaxIndex)
      return "COM" + std::to_string(family.FirstCom + *index);
  }
  return "";
}

std::string ComPortDeviceNode(std::string_view port_name) {
  {
    std::lock_guard lock(OverrideLock);
    auto found = Overrides.find(port_name);
    if (found != Overrides.end())
      return found->second;
  }
  if (!port_name.starts_with("COM"))
    return "";
  std::optional<int> number = ParseIndex(port_name.substr(3));
  if (!number)
    return "";
  for (const TNodeFamily& family : NodeFamilies) {
    int index = *number - family.FirstCom;
    if (index >= 0 && index <= family.MaxIndex)
      return std::string(family.Prefix) + std::to_string(index);
  }
  return "";
}

void SetComPortDeviceNode(const std::string& port_name, const std::string& device_node) {
  std::lock_guard lock(OverrideLock);
  if (device_node.empty())
    Overrides.erase(port_name);
  else
    Overrides[port_name] = device_node;
}
