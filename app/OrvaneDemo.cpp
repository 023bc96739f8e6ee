// Orvane with the simulated keyboard plugged in: a fake USB keyboard at /dev/ttyACM0
// (umockdev) answered by the simulator, then the window as usual. Start it under
// umockdev-wrapper (scripts/demo does). With --firmware the simulator plays that keyboard,
// and the window opens the same keyboard's files and connects to it.

#include <CLI/CLI.hpp>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/WyDesktop.h"
#include "app/WyErrorReport.h"
#include "app/WyProgram.h"
#include "runtime/WyExceptions.h"
#include "session/WyKeyboardFiles.h"
#include "tools/WyFakeKeyboardDevice.h"
#include "tools/WyKeyboardSim.h"
#include "tools/WySimKeyboardFiles.h"

namespace {

// The keyboard the command line names; exits with the usage or a usage error instead.
TWyKeyboardFiles ParseDemoCommandLine(int argc, char* argv[]) {
  CLI::App app(
      "orvane-demo: Orvane with a simulated keyboard plugged in (a fake USB keyboard at "
      "/dev/ttyACM0), the built-in one or the keyboard of a firmware folder.",
      "scripts/demo");
  TWyKeyboardFiles files;
  app.add_option("--firmware", files.Firmware,
                 "simulate the keyboard of this firmware folder, open it in the window and "
                 "connect to it");
  app.add_option("--layout", files.Layout, "the keyboard's key layout file")
      ->needs(app.get_option("--firmware"));
  app.allow_extras();  // Qt's own options
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      std::exit(app.exit(e));
    std::fprintf(stderr, "orvane-demo: %s (see scripts/demo --help)\n", e.what());
    std::exit(2);
  }
  return files;
}

}  // namespace

int main(int argc, char* argv[]) {
  const TWyKeyboardFiles files = ParseDemoCommandLine(argc, argv);
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage("scripts/demo").c_str());
    return 1;
  }
  try {
    TFakeKeyboardDevice device;
    TWyKeyboardSim keyboard(device.KeyboardFd(), ReadSimKeyboard(files.Firmware, ""));
    keyboard.Start();
    const auto app = MakeApplication(argc, argv, "scripts/demo");
    const std::unique_ptr<TForm1> form = StartMainWindow({});
    if (!form)
      return 1;
    if (!files.Firmware.empty()) {
      TForm1* window = form.get();
      QTimer::singleShot(0, window, [window, &files] {
        Guard([&] {
          window->OpenKeyboard(files);
          window->btnConnectClick();
        });
      });
    }
    return QApplication::exec();
  } catch (const Exception& e) {
    std::fprintf(stderr, "orvane-demo: %s\n",
                 (e.Detail().empty() ? e.Message() : e.Detail()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane-demo: %s\n", e.what());
    return 1;
  }
}
