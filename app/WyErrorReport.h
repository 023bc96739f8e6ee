#pragma once
// The standard error report: every event handler and timer tick runs through Guard, which
// catches the program's exceptions and shows their message, with the error's detail line
// under it; the event loop goes on. Qt never sees an exception leave a slot.

#include <exception>
#include <functional>
#include <string>

// Shows the message only (tests record what was shown).
using TErrorReporter = std::function<void(const std::string& message)>;
// Shows the message and the detail line (empty when the error has none).
using TDetailedErrorReporter =
    std::function<void(const std::string& message, const std::string& detail)>;
// Receives each non-empty detail line, e.g. the window's log pane.
using TErrorLog = std::function<void(const std::string& line)>;

// Replaces how errors are shown; an empty reporter restores the message box. Returns the
// message-only reporter that was in place, or an empty one for the message box or a
// detailed reporter.
TErrorReporter SetErrorReporter(TErrorReporter reporter);
// The same for a reporter that also sees the detail; returns the one that was in place
// (an empty one for the message box).
TDetailedErrorReporter SetDetailedErrorReporter(TDetailedErrorReporter reporter);
// Where detail lines go besides the report; an empty log sends them nowhere else.
void SetErrorLog(TErrorLog log);

// Sends `detail` (when not empty) to the error log, then shows `message` and `detail`
// through the current reporter.
void ReportError(const std::string& message, const std::string& detail = "");
// ReportError with the exception's message and, for the program's own errors, its detail.
void ReportException(const std::exception& error);

// Runs `action`; an exception it raises is reported instead of passed on.
template <class TAction>
void Guard(TAction&& action) noexcept {
  try {
    action();
  } catch (const std::exception& e) {
    ReportException(e);
  } catch (...) {
    ReportError("Unknown error");
  }
}
