#pragma once
// What the program entries share: the command line, the display check, making the Qt
// application and running the main window.

#include <QApplication>
#include <memory>
#include <string>
#include <string_view>

#include "app/Unit1.h"

// What the command line of orvane asks for.
struct TOrvaneCommandLine {
  std::string ProjectFile;  // absolute path of the project to open after start-up, or ""
};

// Reads orvane's command line ("orvane [FILE.kmp]"). --help and --version print their text
// and exit with status 0; a usage error prints one line on stderr and exits with status 2.
// Needs no display and no QApplication, so it runs first.
TOrvaneCommandLine ParseCommandLine(int argc, char** argv);

// The one line printed instead of starting without a display; `command` is how to start
// the program under a virtual display.
std::string NoDisplayMessage(std::string_view command);
// Makes the QApplication. When Qt cannot open the display it was given (DISPLAY names
// one that does not answer), prints NoDisplayMessage(command) and exits with status 1
// instead of aborting; Qt's own lines about it are left out.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv, std::string_view command);
// Creates and shows the main window; with a `project_file`, loads it once the event loop
// runs, as "LoadFromFile" does (a file that cannot be loaded is reported and the window
// keeps the built-in state). An error during start-up is reported and gives nullptr.
std::unique_ptr<TForm1> StartMainWindow(TUniComFactory uni_com_factory,
                                        const std::string& project_file = "");
// StartMainWindow, then the event loop (a QApplication must exist). An error during start-up
// gives exit status 1.
int RunMainWindow(TUniComFactory uni_com_factory = {}, const std::string& project_file = "");
