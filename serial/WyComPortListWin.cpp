#include "serial/WyComPortList.h"

// clang-format off
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <vector>

#include "runtime/WySysUtils.h"
#include "runtime/WyWideTextWin.h"
#include "serial/WySerialCommKeyWin.h"

// Port discovery on Windows: the Ports device class through SetupAPI, the same devices and
// texts WMI's Win32_PNPEntity gives; where it lists no port (Wine), the ports the serial
// drivers entered in the SERIALCOMM key.

namespace {

// A text property of one device; "" when it has none.
std::string DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t buffer[512];
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                         reinterpret_cast<BYTE*>(buffer), sizeof buffer - 2,
                                         nullptr) ||
      (type != REG_SZ && type != REG_MULTI_SZ))
    return "";
  buffer[std::size(buffer) - 1] = L'\0';
  return Trim(Utf8Text(buffer));  // the first string of a list
}

// Manufacturer, blank, friendly name of every present device of the Ports class.
std::vector<std::string> SetupApiPorts() {
  std::vector<std::string> names;
  const HDEVINFO devices =
      SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE)
    return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    const std::string name = DeviceProperty(devices, device, SPDRP_FRIENDLYNAME);
    if (!ExtractComPortName(name).empty())  // printer ports share the class
      names.push_back(DeviceProperty(devices, device, SPDRP_MFG) + " " + name);
  }
  SetupDiDestroyDeviceInfoList(devices);
  return names;
}

// " Serial0 (COM1)" for each port of the SERIALCOMM key.
std::vector<std::string> SerialCommPorts() {
  std::vector<std::string> names;
  for (const TWySerialCommPort& port : ReadSerialCommKey()) {
    const std::size_t slash = port.Device.find_last_of('\\');
    const std::string device =
        slash == std::string::npos ? port.Device : port.Device.substr(slash + 1);
    names.push_back(" " + device + " (" + port.Port + ")");
  }
  return names;
}

}  // namespace

void EnumComPorts(TStringList& strings) {
  std::vector<std::string> names = SetupApiPorts();
  if (names.empty())
    names = SerialCommPorts();
  SetComPortList(strings, names);
}
