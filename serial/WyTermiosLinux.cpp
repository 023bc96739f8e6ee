#include "serial/WyTermiosLinux.h"

// The kernel's own termios2; glibc's <termios.h> must stay out of this unit.
#include <asm/termbits.h>
#include <sys/ioctl.h>

static_assert(ModemLineRts == TIOCM_RTS && ModemLineDtr == TIOCM_DTR && ModemLineDsr == TIOCM_DSR);

namespace {

void MakeRaw(termios2& t) {
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

// Speed 0 would hang the line up; it is refused and the device keeps its speed.
void SetSpeed(termios2& t, uint32_t speed) {
  if (speed == 0)
    return;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = speed;
  t.c_ospeed = speed;
}

void SetDataBits(termios2& t, int bits) {
  static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  if (bits < 5 || bits > 8)
    return;
  t.c_cflag = (t.c_cflag & ~CSIZE) | sizes[bits - 5];
}

void SetParity(termios2& t, TWyLineSettings::TParity parity) {
  t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
  switch (parity) {
    case TWyLineSettings::None:
      break;
    case TWyLineSettings::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case TWyLineSettings::Even:
      t.c_cflag |= PARENB;
      break;
    case TWyLineSettings::Mark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case TWyLineSettings::Space:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
}

void SetStopBits(termios2& t, int bits) {
  if (bits == 1)
    t.c_cflag &= ~CSTOPB;
  if (bits == 2)
    t.c_cflag |= CSTOPB;
}

void SetHandshake(termios2& t, bool rts_cts, bool xon_xoff) {
  t.c_cflag &= ~CRTSCTS;
  if (rts_cts)
    t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (xon_xoff)
    t.c_iflag |= IXON | IXOFF;
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
}

}  // namespace

bool ApplyLineSettings(int fd, const TWyLineSettings& settings) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0)
    return false;
  MakeRaw(t);
  SetSpeed(t, settings.Speed);
  SetDataBits(t, settings.DataBits);
  SetParity(t, settings.Parity);
  SetStopBits(t, settings.StopBits);
  SetHandshake(t, settings.RtsCts, settings.XonXoff);
  return ioctl(fd, TCSETS2, &t) == 0;
}

uint32_t ReadLineSpeed(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0)
    return 0;
  return t.c_ospeed;
}

bool SetModemLine(int fd, int line, bool on) {
  return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

bool ModemLineIsOn(int fd, int line) {
  int status = 0;
  return ioctl(fd, TIOCMGET, &status) == 0 && (status & line) != 0;
}

bool SetBreakState(int fd, bool on) {
  return ioctl(fd, on ? TIOCSBRK : TIOCCBRK) == 0;
}

bool FlushQueues(int fd) {
  return ioctl(fd, TCFLSH, TCIOFLUSH) == 0;
}

bool SetExclusive(int fd, bool on) {
  return ioctl(fd, on ? TIOCEXCL : TIOCNXCL) == 0;
}

bool IsExclusive(int fd) {
  int exclusive = 0;
  return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}
