#include "app/WyProgram.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/WyAppearance.h"
#include "app/WyErrorReport.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyPath.h"
#include "runtime/WyProgramArguments.h"
#include "translations/WyTranslation.h"

namespace {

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

// The desktop entry the desktop knows Orvane's windows by.
constexpr const char* DesktopId = "org.orvane.Orvane";

// The dialog of "LoadFromFile" offers only files that exist; a file named on the command line
// is held to the same, with the system's reason, since a missing file would load as an empty
// project.
void CheckProjectFileReadable(const std::string& file_name) {
  const std::filesystem::path path = Utf8Path(file_name);
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    throw Exception("cannot open " + file_name + ": " + std::strerror(EISDIR));
  if (!std::ifstream(path, std::ios::binary))
    throw Exception("cannot open " + file_name + ": " + std::strerror(errno));
}

[[noreturn]] void ExitWithUsageError(const QString& text) {
  QString line = text;
  if (line.endsWith('.'))
    line.chop(1);
  std::fprintf(stderr, "orvane: %s (see orvane --help)\n", qPrintable(line));
  std::exit(2);
}

[[noreturn]] void ExitPrinting(const QString& text) {
  std::fputs(qPrintable(text), stdout);
  std::exit(0);
}

}  // namespace

TOrvaneCommandLine ParseCommandLine(int argc, char** argv) {
  QCoreApplication::setApplicationName("orvane");
  QCoreApplication::setApplicationVersion(ORVANE_VERSION);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Orvane: the keymap configurator of a hand-wired keyboard that runs its maker's firmware "
      "and shows up as a serial port.");
  // Options of our own: Qt's --help-all would offer Qt's options, which are not read here.
  const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  const QCommandLineOption version({"v", "version"}, "Show the version and exit.");
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument("FILE.kmp", "A project file to open after start-up.", "[FILE.kmp]");
  QStringList arguments;
  for (const std::string& argument : ProgramArguments(argc, argv))
    arguments << QString::fromStdString(argument);
  if (!parser.parse(arguments))
    ExitWithUsageError(parser.errorText());
  // Qt names the program only once an application exists; this runs before.
  if (parser.isSet(help))
    ExitPrinting(parser.helpText().replace("<executable_name>", "orvane"));
  if (parser.isSet(version))
    ExitPrinting("orvane " ORVANE_VERSION "\n");
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1)
    ExitWithUsageError("give one project file at most");
  TOrvaneCommandLine command_line;
  if (!files.isEmpty())
    command_line.ProjectFile =
        QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath()).toStdString();
  return command_line;
}

std::string NoDisplayMessage(std::string_view command) {
  return "orvane: no display found; run it on a desktop or as: xvfb-run -a " + std::string(command);
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv, std::string_view command) {
  StartMessages().NoDisplayLine = NoDisplayMessage(command);
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  QGuiApplication::setDesktopFileName(DesktopId);
  WyInstallTranslations(*app);
  new TAppearance(app.get());  // the application owns it
  for (const auto& [type, text] : StartMessages().Held)
    std::fprintf(stderr, "%s\n", qPrintable(text));
  StartMessages().Held.clear();
  return app;
}

std::unique_ptr<TForm1> StartMainWindow(TUniComFactory uni_com_factory,
                                        const std::string& project_file) {
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>(std::move(uni_com_factory));
  } catch (const std::exception& e) {
    ReportException(e);
    return nullptr;
  }
  form->show();
  if (!project_file.empty()) {
    TForm1* window = form.get();
    QTimer::singleShot(0, window, [window, project_file] {
      Guard([&] {
        CheckProjectFileReadable(project_file);
        window->LoadProjectFile(project_file);
      });
    });
  }
  return form;
}

int RunMainWindow(TUniComFactory uni_com_factory, const std::string& project_file) {
  const std::unique_ptr<TForm1> form = StartMainWindow(std::move(uni_com_factory), project_file);
  if (!form)
    return 1;
  return QApplication::exec();
}
