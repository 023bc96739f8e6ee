#include <unistd.h>

#include <iostream>

#include "cli/WyCli.h"

int main(int argc, char** argv) {
  return RunOrvaneCli(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr,
                      isatty(STDERR_FILENO) != 0);
}
