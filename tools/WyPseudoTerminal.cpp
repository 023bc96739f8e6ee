#include "tools/WyPseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

TWyPseudoTerminal::TWyPseudoTerminal() {
  int slave = -1;
  char path[256] = {};
  if (openpty(&FMaster, &slave, path, nullptr, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "openpty");
  }
  fcntl(FMaster, F_SETFD, FD_CLOEXEC);
  // Raw, so that bytes pass unchanged until the program applies its own line settings.
  termios settings{};
  if (tcgetattr(slave, &settings) == 0) {
    cfmakeraw(&settings);
    cfsetspeed(&settings, B115200);
    tcsetattr(slave, TCSANOW, &settings);
  }
  close(slave);
  FSlavePath = path;
}

TWyPseudoTerminal::~TWyPseudoTerminal() {
  if (FMaster >= 0)
    close(FMaster);
}

int TWyPseudoTerminal::ReleaseMaster() {
  const int master = FMaster;
  FMaster = -1;
  return master;
}
