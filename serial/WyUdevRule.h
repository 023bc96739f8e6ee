#pragma once
// The udev rule that gives the user at the computer access to a keyboard and keeps
// ModemManager away from it: the rule line for a keyboard's USB ids, and whether the rule
// of Orvane's package (60-orvane.rules) is installed and covers a keyboard. Linux only in
// use: on Windows every user may open a COM port, PortUsbIds finds nothing and
// NoUdevRuleNeeded says so (WyUdevRuleLinux.cpp, WyUdevRuleWin.cpp).

#include <optional>
#include <string>
#include <vector>

struct TWyUsbIds {
  std::string Vendor;   // idVendor as udev shows it: four lower-case hex digits
  std::string Product;  // idProduct, the same way
};

// The ids of the USB device behind a tty node ("/dev/ttyACM0"), read from udev; nothing when
// the node belongs to no USB device (or to none at all).
std::optional<TWyUsbIds> PortUsbIds(const std::string& node);

// One line saying why this system needs no udev rule; "" where udev decides who may open a
// serial port (Linux).
std::string NoUdevRuleNeeded();

// The rule line for a keyboard with these ids, as 60-orvane.rules holds it.
std::string UdevRuleLine(const TWyUsbIds& ids);

// The package's rule file that udev reads: the first 60-orvane.rules in udev's rule folders
// (/etc, /run, /usr/local/lib, /usr/lib, /lib), or "" when none is installed.
std::string InstalledUdevRule();

// True when a rule line of `rule_file` matches a keyboard with these ids.
bool UdevRuleCovers(const std::string& rule_file, const TWyUsbIds& ids);

// Test hook: the folders InstalledUdevRule looks in, in order; an empty list restores
// udev's own.
void SetUdevRuleFolders(std::vector<std::string> folders);
