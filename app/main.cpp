// Orvane: the keymap configurator's program entry.

#include <cstdio>

#include "app/WyDesktop.h"
#include "app/WyProgram.h"

int main(int argc, char* argv[]) {
  UseParentConsole();
  const TOrvaneCommandLine command_line = ParseCommandLine(argc, argv);
  // The advice names the program as it was started: orvane once installed, a build's path
  // in a checkout.
  const char* command = argv[0];
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage(command).c_str());
    return 1;
  }
  const auto app = MakeApplication(argc, argv, command);
  return RunMainWindow({}, command_line.ProjectFile);
}
