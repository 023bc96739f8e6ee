#pragma once
// What the program entries share: the display check and running the main window.

#include <string>
#include <string_view>

#include "app/Unit1.h"

// True when Qt has somewhere to show the window: an X or Wayland display, or a platform
// chosen through QT_QPA_PLATFORM.
bool HasDisplay();
// The one line printed instead of starting without a display; `command` is how to start
// the program under a virtual display.
std::string NoDisplayMessage(std::string_view command);
// Creates and shows the main window and runs the event loop (a QApplication must exist).
// An error during start-up is reported and gives exit status 1.
int RunMainWindow(TUniComFactory uni_com_factory = {});
