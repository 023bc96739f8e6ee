#pragma once
// Another program holding a device node open: a child process that opens the node, under a
// process name of the test's choice, and keeps it open until this object goes away.

#include <sys/types.h>

#include <string>

class THoldingProcess {
 public:
  // Returns once the child has the node open (and, with `make_exclusive`, has made it
  // exclusive, TIOCEXCL). Raises std::runtime_error when it cannot.
  explicit THoldingProcess(const std::string& node, const std::string& name = "holder",
                           bool make_exclusive = false);
  ~THoldingProcess();  // the child closes the node and exits
  THoldingProcess(const THoldingProcess&) = delete;
  THoldingProcess& operator=(const THoldingProcess&) = delete;

  pid_t Pid() const { return FPid; }

 private:
  void Release();

  pid_t FPid = -1;
  int FRelease = -1;  // closing it lets the child go
};
