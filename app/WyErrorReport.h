#pragma once
// The standard error report: every event handler and timer tick runs through Guard, which
// catches the program's exceptions and shows their message; the event loop goes on.
// Qt never sees an exception leave a slot.

#include <exception>
#include <functional>
#include <string>

using TErrorReporter = std::function<void(const std::string& message)>;

// Replaces how errors are shown (tests record them); an empty reporter restores the
// message box. Returns the reporter that was in place.
TErrorReporter SetErrorReporter(TErrorReporter reporter);

// Shows `message` through the current reporter.
void ReportError(const std::string& message);

// Runs `action`; an exception it raises is reported instead of passed on.
template <class TAction>
void Guard(TAction&& action) noexcept {
  try {
    action();
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unknown error");
  }
}
