#include "serial/WyUdevRule.h"

std::string NoUdevRuleNeeded() {
  return "Windows needs no udev rule: every user may open a COM port";
}

std::optional<TWyUsbIds> PortUsbIds(const std::string&) {
  return std::nullopt;
}
