// orvane-sim: a simulated keyboard on a new pseudo-terminal. Prints the terminal's path, then
// every line it receives, until SIGINT or SIGTERM. It plays the built-in keyboard, or the one
// of a firmware folder or a project file.

#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "runtime/WyExceptions.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WyPseudoTerminal.h"
#include "tools/WySimKeyboardFiles.h"

namespace {

// The keyboard the command line asks for; exits with the usage or the error instead.
TWySimKeyboard KeyboardOfCommandLine(int argc, char* argv[]) {
  CLI::App app(
      "orvane-sim: a simulated keyboard that answers Orvane's commands on a new "
      "pseudo-terminal. It prints the terminal's path, then every line it receives, until it "
      "is stopped (Ctrl+C or kill).",
      "orvane-sim");
  std::string firmware;
  std::string project;
  CLI::Option* firmware_option = app.add_option(
      "--firmware", firmware,
      "play the keyboard of this firmware folder (config.h, keycode.h, keymap.h; each one "
      "missing is the built-in one)");
  app.add_option("--project", project, "play the keyboard of this project file (.kmp)")
      ->excludes(firmware_option);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      std::exit(app.exit(e));
    std::cerr << "orvane-sim: " << e.what() << " (see orvane-sim --help)" << std::endl;
    std::exit(2);
  }
  try {
    return ReadSimKeyboard(firmware, project);
  } catch (const Exception& e) {
    std::cerr << "orvane-sim: " << (e.Detail().empty() ? e.Message() : e.Detail()) << std::endl;
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  TWySimKeyboard keyboard = KeyboardOfCommandLine(argc, argv);
  // Block the stop signals before the sim's thread starts, so that only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  TWyPseudoTerminal terminal;
  TWyKeyboardSim sim(terminal.ReleaseMaster(), std::move(keyboard));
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
