#include "serial/WyPortDoctor.h"

#include <windows.h>

#include "runtime/WyControlEscape.h"
#include "runtime/WySystemError.h"
#include "runtime/WyTranslate.h"
#include "runtime/WyWideTextWin.h"

// The doctor on Windows: opens the port as Open does and names the system's refusal.

namespace {

TWyPortDiagnosis Finding(TWyPortDiagnosis::TKind kind, std::string node, std::string text) {
  TWyPortDiagnosis diagnosis;
  diagnosis.Kind = kind;
  diagnosis.Node = std::move(node);
  diagnosis.Text = EscapeControls(text);  // names from outside: a port, a process
  return diagnosis;
}

TWyPortDiagnosis Refused(const std::string& port, const std::string& path, DWORD error) {
  const std::string reason = SystemErrorText(static_cast<int>(error));
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return Finding(TWyPortDiagnosis::pdGone, path,
                     WyFormat(WyTr("WyPortDoctor",
                                   "%1 does not exist (%2): the keyboard is unplugged or came "
                                   "back under another name; plug it in and pick it again from "
                                   "the refreshed port list"),
                              {port, reason}));
    case ERROR_ACCESS_DENIED:
      return Finding(TWyPortDiagnosis::pdNoPermission, path,
                     WyFormat(WyTr("WyPortDoctor",
                                   "%1: access denied (%2): another program (or another "
                                   "connection) most likely has it open; close it there and try "
                                   "again"),
                              {port, reason}));
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return Finding(TWyPortDiagnosis::pdBusy, path,
                     WyFormat(WyTr("WyPortDoctor",
                                   "%1 is in use (%2): another program has it open; close it "
                                   "there and try again"),
                              {port, reason}));
    default:
      return Finding(TWyPortDiagnosis::pdOther, path,
                     WyFormat(WyTr("WyPortDoctor", "cannot open %1: (%2)"), {port, reason}));
  }
}

}  // namespace

TWyPortDiagnosis DiagnosePort(const std::string& port) {
  if (port.empty())
    return Finding(TWyPortDiagnosis::pdNoAlias, "",
                   WyTr("WyPortDoctor", "no port named: ports are named COM1, COM2, ..."));
  const std::string path = "\\\\.\\" + port;
  const HANDLE device = CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE)
    return Refused(port, path, GetLastError());
  CloseHandle(device);
  return Finding(TWyPortDiagnosis::pdOk, path,
                 WyFormat(WyTr("WyPortDoctor", "%1 can be opened"), {port}));
}
