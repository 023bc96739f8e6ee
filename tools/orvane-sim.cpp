// orvane-sim: a simulated keyboard on a new pseudo-terminal. Prints the terminal's path, then
// every line it receives, until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"

int main() {
  // Block the stop signals before the sim's thread starts, so that only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  TWyPseudoTerminal terminal;
  TWyKeyboardSim sim(terminal.ReleaseMaster());
  std::cout << terminal.SlavePath() << std::endl;
  sim.Start();

  // Echo received lines from a thread of its own while main waits for the stop signal.
  std::thread([&sim] {
    std::size_t printed = 0;
    for (;;) {
      if (!sim.WaitReceived(printed + 1, std::chrono::milliseconds(100)))
        continue;
      const std::vector<std::string> lines = sim.ReceivedLines();
      for (; printed < lines.size(); ++printed)
        std::cout << lines[printed] << std::endl;
    }
  }).detach();

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  // The printer may be stuck writing to a pipe nobody reads, and the sim on a line nobody
  // reads: end at once; closing the process closes the terminal too.
  std::_Exit(0);
}
