#pragma once
// Windows only: the ports the serial drivers list under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, one value per port present.

#include <string>
#include <vector>

struct TWySerialCommPort {
  std::string Device;  // the value's name: the driver's device, e.g. "\Device\Serial0"
  std::string Port;    // its data: the port name, e.g. "COM1"
  bool operator==(const TWySerialCommPort&) const = default;
};

// The key's values in the order the registry gives them; empty when the key is missing.
std::vector<TWySerialCommPort> ReadSerialCommKey();
