#include <windows.h>

#include <atomic>

#include "runtime/WyFileReplace.h"
#include "runtime/WySystemError.h"
#include "runtime/WyWideTextWin.h"

namespace {

// A name beside the target that no other save uses.
std::wstring TemporaryName(const std::string& target) {
  static std::atomic<unsigned> count{0};
  return WideText(target + "." + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(++count) + ".tmp");
}

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 30));
    if (!WriteFile(file, text.data(), chunk, &written, nullptr))
      return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::string ReplaceFileContents(const std::string& target, std::string_view text) {
  const std::wstring temporary = TemporaryName(target);
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return SystemErrorText(static_cast<int>(GetLastError()));
  DWORD error = 0;
  if (!WriteAll(file, text) || !FlushFileBuffers(file))
    error = GetLastError();
  if (!CloseHandle(file) && error == 0)
    error = GetLastError();
  if (error == 0 && !MoveFileExW(temporary.c_str(), WideText(target).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error == 0)
    return "";
  DeleteFileW(temporary.c_str());
  return SystemErrorText(static_cast<int>(error));
}
