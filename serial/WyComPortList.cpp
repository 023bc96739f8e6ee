#include "serial/WyComPortList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/WyControlEscape.h"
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

}  // namespace

void SetComPortList(TStringList& strings, const std::vector<std::string>& display_names) {
  struct TPortEntry {
    std::string SortKey;
    std::string DisplayName;
  };
  std::vector<TPortEntry> entries;
  for (const std::string& raw_name : display_names) {
    // A device names its maker and product itself: the list, the log and the terminal
    // show them escaped.
    std::string name = EscapeControls(raw_name);
    const std::string number = ExtractComPortNumber(name);
    if (!number.empty() && number.size() <= 9)
      entries.push_back({IntToHex(StrToInt(number), 4), std::move(name)});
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
