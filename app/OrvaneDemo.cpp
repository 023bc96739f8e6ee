// Orvane with the simulated keyboard plugged in: a fake USB keyboard at /dev/ttyACM0
// (umockdev) answered by the simulator, then the window as usual. Start it under
// umockdev-wrapper (scripts/demo does).

#include <cstdio>
#include <exception>

#include "app/WyProgram.h"
#include "tools/WyFakeKeyboardDevice.h"
#include "tools/WyKeyboardSim.h"

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage("scripts/demo").c_str());
    return 1;
  }
  try {
    TFakeKeyboardDevice device;
    TWyKeyboardSim keyboard(device.KeyboardFd());
    keyboard.Start();
    const auto app = MakeApplication(argc, argv, "scripts/demo");
    return RunMainWindow();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane-demo: %s\n", e.what());
    return 1;
  }
}
