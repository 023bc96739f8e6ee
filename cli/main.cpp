#include <unistd.h>

#include <iostream>

#include "cli/WyCli.h"
#include "runtime/WyProgramArguments.h"

int main(int argc, char** argv) {
  return RunOrvaneCli(ProgramArguments(argc, argv), std::cout, std::cerr,
                      isatty(STDERR_FILENO) != 0);
}
