#pragma once
// The kernel's tty calls that clash with <termios.h>: line settings through termios2 (any
// speed the kernel accepts), modem lines, break and queue flushing. Every call reports
// success; callers ignore refused settings, as a pseudo-terminal refuses some.

#include <cstdint>

struct TWyLineSettings {
  uint32_t Speed = 9600;
  int DataBits = 8;  // 5 to 8; any other value keeps the device's data bits
  enum TParity : uint8_t { None, Odd, Even, Mark, Space } Parity = None;
  int StopBits = 1;  // 1 or 2; any other value keeps the device's stop bits
  bool RtsCts = false;
  bool XonXoff = false;
};

// Raw mode, CLOCAL|CREAD, reads that never block, then the given settings.
bool ApplyLineSettings(int fd, const TWyLineSettings& settings);
// The speed the device is set to, or 0 when it cannot tell.
uint32_t ReadLineSpeed(int fd);
// Raises (on) or lowers a modem line: TIOCM_RTS or TIOCM_DTR.
bool SetModemLine(int fd, int line, bool on);
bool ModemLineIsOn(int fd, int line);
bool SetBreakState(int fd, bool on);
// Discards both queues.
bool FlushQueues(int fd);
// Refuses (on) or allows further opens of the tty.
bool SetExclusive(int fd, bool on);
// True when the tty refuses further opens; false when it allows them or cannot tell.
bool IsExclusive(int fd);

inline constexpr int ModemLineRts = 0x004;  // TIOCM_RTS
inline constexpr int ModemLineDtr = 0x002;  // TIOCM_DTR
inline constexpr int ModemLineDsr = 0x100;  // TIOCM_DSR
