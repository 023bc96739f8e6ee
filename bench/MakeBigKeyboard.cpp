// Writes the benchmarks' big keyboard (bench/WyBigKeyboard.h) into the folder given, for
// bench/startup.sh to make a project of with orvane-cli new.

#include <cstdio>
#include <exception>

#include "bench/WyBigKeyboard.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_big_keyboard FOLDER\n");
    return 2;
  }
  try {
    WriteBigKeyboard(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_big_keyboard: %s\n", e.what());
    return 1;
  }
  return 0;
}
