#include "app/WyProgram.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/WyErrorReport.h"

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// What Qt says while the application is made: held back, and printed only when Qt got
// going, since a failed start is told in one line of our own.
struct TStartMessages {
  std::string NoDisplayLine;
  std::vector<std::pair<QtMsgType, QString>> Held;
};

TStartMessages& StartMessages() {
  static TStartMessages messages;
  return messages;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", StartMessages().NoDisplayLine.c_str());
    std::_Exit(1);
  }
  StartMessages().Held.emplace_back(type, qFormatLogMessage(type, context, text));
}

}  // namespace

bool HasDisplay() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("QT_QPA_PLATFORM");
}

std::string NoDisplayMessage(std::string_view command) {
  return "orvane: no display found; run it on a desktop or as: xvfb-run -a " + std::string(command);
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv, std::string_view command) {
  StartMessages().NoDisplayLine = NoDisplayMessage(command);
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  for (const auto& [type, text] : StartMessages().Held)
    std::fprintf(stderr, "%s\n", qPrintable(text));
  StartMessages().Held.clear();
  return app;
}

int RunMainWindow(TUniComFactory uni_com_factory) {
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>(std::move(uni_com_factory));
  } catch (const std::exception& e) {
    ReportException(e);
    return 1;
  }
  form->show();
  return QApplication::exec();
}
