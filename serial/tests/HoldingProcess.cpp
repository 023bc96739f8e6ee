#include "serial/tests/HoldingProcess.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

THoldingProcess::THoldingProcess(const std::string& node, const std::string& name,
                                 bool make_exclusive) {
  int ready[2], release[2];
  if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  FPid = fork();
  if (FPid == 0) {
    // Only async-signal-safe calls here: the parent may have threads.
    prctl(PR_SET_NAME, name.c_str());
    const int fd = open(node.c_str(), O_RDWR | O_NOCTTY);
    char answer = fd >= 0 && (!make_exclusive || ioctl(fd, TIOCEXCL) == 0) ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = write(ready[1], &answer, 1);
    close(release[1]);
    char byte;
    n = read(release[0], &byte, 1);  // returns when the parent closes its end
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  FRelease = release[1];
  char answer = 'n';
  bool opened = FPid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
  close(ready[0]);
  if (!opened) {
    Release();
    throw std::runtime_error("the holding process could not open " + node);
  }
}

THoldingProcess::~THoldingProcess() {
  Release();
}

void THoldingProcess::Release() {
  if (FRelease >= 0)
    close(FRelease);
  FRelease = -1;
  if (FPid > 0)
    waitpid(FPid, nullptr, 0);
  FPid = -1;
}
