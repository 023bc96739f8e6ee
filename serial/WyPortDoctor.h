#pragma once
// The connection doctor: why a serial port cannot be opened and what to do about it, in one
// plain-English line, from what the system can tell. Used after a failed Open and by tools.
// One header, one source file per platform: Linux looks at the node, its mode, groups, the
// udev rule and the processes holding it (WyPortDoctorLinux.cpp); Windows names the
// system's refusal: no such port, access denied, in use (WyPortDoctorWin.cpp).

#include <sys/types.h>

#include <string>
#include <vector>

// A process that holds a device node open (Linux: serial/WyPortHoldersLinux.h finds them).
struct TWyPortHolder {
  pid_t Pid = 0;
  std::string Name;  // the process name, from /proc/<pid>/comm
};

struct TWyPortDiagnosis {
  enum TKind {
    pdOk,            // the node can be opened for this port alone
    pdGone,          // the node does not exist (unplugged, or another name now)
    pdNoPermission,  // the user may not open the node
    pdBusy,          // another program holds it open, locked or exclusive
    pdNotTerminal,   // the node is no tty
    pdNoAlias,       // a name with no device node (Windows: an empty name)
    pdOther          // any other refusal; Text carries the system's reason
  } Kind = pdOk;
  std::string Text;                    // one line: why, and what to do
  std::string Node;                    // the device node looked at; "" for pdNoAlias
  std::vector<TWyPortHolder> Holders;  // pdBusy: the programs that have it open, if known
};

// `port` is a COM name ("COM200") or, on Linux, a device node ("/dev/ttyACM0"). Opens the
// device briefly to try it, as Open would, and sets nothing on it. On Linux other users'
// processes are seen as holders only when running as root (serial/WyPortHoldersLinux.h).
TWyPortDiagnosis DiagnosePort(const std::string& port);
