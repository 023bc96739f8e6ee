// Orvane: the keymap configurator's program entry.

#include <cstdio>

#include "app/WyProgram.h"

int main(int argc, char* argv[]) {
  const TOrvaneCommandLine command_line = ParseCommandLine(argc, argv);
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage("scripts/run").c_str());
    return 1;
  }
  const auto app = MakeApplication(argc, argv, "scripts/run");
  return RunMainWindow({}, command_line.ProjectFile);
}
