#pragma once
// Serial port discovery and the COM names of Linux device nodes. EnumComPorts has one
// source file per platform (WyComPortListLinux.cpp: udev; WyComPortListWin.cpp: SetupAPI
// and the SERIALCOMM key); the name helpers are the same everywhere.
//
// Each serial device node has one COM alias, derived the same way every time:
//   /dev/ttyS<k>   (k <= 98) -> COM<k+1>
//   /dev/ttyUSB<k> (k <= 99) -> COM<100+k>
//   /dev/ttyACM<k> (k <= 99) -> COM<200+k>
//   /dev/ttyAMA<k> (k <= 99) -> COM<300+k>
// Other nodes have no alias and are not listed.
//
// SetComPortDeviceNode("COM7", "/dev/pts/3") makes ComPortDeviceNode("COM7"), and so
// TWyComm::Open and TWyQueueComm::Open on "COM7", use the pseudo-terminal slave /dev/pts/3
// (ptsname of an openpty master); an empty node removes the override. Tests call it, and
// orvane-cli to open a device node that has no alias of its own.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/WyStringList.h"

// Replaces `strings` with the display names of the ports present, in ascending port
// number. On Linux: manufacturer, blank, product, blank, device node, blank, "(COMn)", e.g.
// "Maker Works Split Keyboard /dev/ttyACM0 (COM200)"; a missing manufacturer or product is
// empty; raises Exception when udev cannot be asked. On Windows: manufacturer, blank, the
// device's friendly name, which ends in "(COMn)", e.g. "Maker Works USB Serial Device
// (COM3)"; where SetupAPI lists no port (Wine), one entry per port of the SERIALCOMM key:
// blank, the driver's device name, blank, "(COMn)", e.g. " Serial0 (COM1)".
void EnumComPorts(TStringList& strings);

// Replaces `strings` with `display_names`, their control characters escaped, in ascending
// port number, the number taken from each name's "(COMn)" ending; a name without that
// ending is left out.
void SetComPortList(TStringList& strings, const std::vector<std::string>& display_names);

// "COM12" from a text ending in "(COM12)" (or that and one final line break); "" otherwise.
std::string ExtractComPortName(std::string_view text);
// "12" from the same ending; "" otherwise.
std::string ExtractComPortNumber(std::string_view text);

// The COM alias of a device node, e.g. "/dev/ttyACM0" -> "COM200"; "" when it has none.
std::string ComPortAlias(std::string_view device_node);
// The device node a COM name opens, e.g. "COM200" -> "/dev/ttyACM0"; "" when none.
std::string ComPortDeviceNode(std::string_view port_name);
// `port_name` opens `device_node` instead; an empty node removes the override.
void SetComPortDeviceNode(const std::string& port_name, const std::string& device_node);
