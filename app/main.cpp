// Orvane: the keymap configurator's program entry.

#include <QApplication>
#include <cstdio>

#include "app/WyProgram.h"

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage("scripts/run").c_str());
    return 1;
  }
  QApplication app(argc, argv);
  return RunMainWindow();
}
