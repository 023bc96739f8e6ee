#include "serial/WyUdevRule.h"

#include "runtime/WyTranslate.h"

std::string NoUdevRuleNeeded() {
  return WyTr("WyUdevRule", "Windows needs no udev rule: every user may open a COM port");
}

std::optional<TWyUsbIds> PortUsbIds(const std::string&) {
  return std::nullopt;
}
