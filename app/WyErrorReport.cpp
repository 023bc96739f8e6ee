/*
 * Holds the program's one error reporter and one error log, and sends each reported error through
 * them. Reporters of both kinds end up in the same detailed slot, so ReportError has a single
 * path; a message-only one is wrapped for it.
 */
#include "app/WyErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

#include "runtime/WyExceptions.h"

namespace {

void ShowMessageBox(const std::string& message, const std::string& detail) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvane"), QString::fromStdString(message),
                  QMessageBox::Ok, QApplication::activeWindow());
  if (!detail.empty())
    box.setInformativeText(QString::fromStdString(detail));
  box.exec();
}

// The reporter in place; a message-only one is kept as given, so it can be handed back.
struct TReportState {
  TDetailedErrorReporter Reporter = ShowMessageBox;
  TErrorReporter MessageOnly;
  bool Default = true;
  TErrorLog Log;
};

TReportState& State() {
  // Built on first use, so an error reported during static initialisation finds it ready.
  static TReportState state;
  return state;
}

}  // namespace

TErrorReporter SetErrorReporter(TErrorReporter reporter) {
  TErrorReporter previous = std::exchange(State().MessageOnly, {});
  if (!reporter) {
    SetDetailedErrorReporter({});
    return previous;
  }
  SetDetailedErrorReporter(
      [reporter](const std::string& message, const std::string&) { reporter(message); });
  // Stored only after SetDetailedErrorReporter, which clears this field; set earlier, it would be
  // lost.
  State().MessageOnly = std::move(reporter);
  return previous;
}

TDetailedErrorReporter SetDetailedErrorReporter(TDetailedErrorReporter reporter) {
  TReportState& state = State();
  // The message box is handed back as an empty reporter, and passing that in again restores it.
  TDetailedErrorReporter previous =
      state.Default ? TDetailedErrorReporter{} : std::move(state.Reporter);
  state.MessageOnly = {};
  state.Default = !reporter;
  state.Reporter = reporter ? std::move(reporter) : TDetailedErrorReporter(ShowMessageBox);
  return previous;
}

void SetErrorLog(TErrorLog log) {
  State().Log = std::move(log);
}

void ReportError(const std::string& message, const std::string& detail) {
  try {
    // The log comes first, because the message box blocks until the user closes it.
    if (!detail.empty() && State().Log)
      State().Log(detail);
    State().Reporter(message, detail);
  } catch (...) {
    // A reporter that fails has nowhere left to report to.
  }
}

void ReportException(const std::exception& error) {
  // Other exceptions, such as std::bad_alloc, give a null pointer here and are reported without a
  // detail.
  const auto* own = dynamic_cast<const Exception*>(&error);
  ReportError(error.what(), own ? own->Detail() : std::string());
}
