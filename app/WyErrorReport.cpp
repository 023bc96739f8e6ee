#include "app/WyErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {

void ShowMessageBox(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvane"), QString::fromStdString(message),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

TErrorReporter& CurrentReporter() {
  static TErrorReporter reporter = ShowMessageBox;
  return reporter;
}

}  // namespace

TErrorReporter SetErrorReporter(TErrorReporter reporter) {
  if (!reporter) {
    reporter = ShowMessageBox;
  }
  return std::exchange(CurrentReporter(), std::move(reporter));
}

void ReportError(const std::string& message) {
  try {
    CurrentReporter()(message);
  } catch (...) {
    // A reporter that fails has nowhere left to report to.
  }
}
