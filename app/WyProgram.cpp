#include "app/WyProgram.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "app/WyErrorReport.h"

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("QT_QPA_PLATFORM");
}

std::string NoDisplayMessage(std::string_view command) {
  return "orvane: no display found; run it on a desktop or as: xvfb-run -a " + std::string(command);
}

int RunMainWindow(TUniComFactory uni_com_factory) {
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>(std::move(uni_com_factory));
  } catch (const std::exception& e) {
    ReportError(e.what());
    return 1;
  }
  form->show();
  return QApplication::exec();
}
