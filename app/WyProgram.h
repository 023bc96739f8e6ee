#pragma once
// What the program entries share: the display check, making the Qt application and
// running the main window.

#include <QApplication>
#include <memory>
#include <string>
#include <string_view>

#include "app/Unit1.h"

// True when Qt has somewhere to show the window: an X or Wayland display, or a platform
// chosen through QT_QPA_PLATFORM.
bool HasDisplay();
// The one line printed instead of starting without a display; `command` is how to start
// the program under a virtual display.
std::string NoDisplayMessage(std::string_view command);
// Makes the QApplication. When Qt cannot open the display it was given (DISPLAY names
// one that does not answer), prints NoDisplayMessage(command) and exits with status 1
// instead of aborting; Qt's own lines about it are left out.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv, std::string_view command);
// Creates and shows the main window and runs the event loop (a QApplication must exist).
// An error during start-up is reported and gives exit status 1.
int RunMainWindow(TUniComFactory uni_com_factory = {});
