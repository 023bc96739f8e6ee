#include <windows.h>

#include <atomic>

#include "runtime/WyFileReplace.h"
#include "runtime/WySystemError.h"
#include "runtime/WyTranslate.h"
#include "runtime/WyWideTextWin.h"

namespace {

// The attributes a replaced file keeps (read-only ones are never replaced).
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The name Windows opens for `path`: a device's name (NUL, CON, COM3, also as nul.txt or
// in a folder) and a pipe come back in the device namespace, "\\.\NUL".
std::wstring FullName(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(length < size ? length : 0);
  return full.empty() ? path : full;
}

std::string WhyNoRegularFile(const std::wstring& full, DWORD attributes) {
  if (full.starts_with(L"\\\\.\\"))
    return full.size() > 9 &&
                   CompareStringOrdinal(full.c_str(), 9, L"\\\\.\\pipe\\", 9, TRUE) == CSTR_EQUAL
               ? WyTr("WyFileReplace", "it is a pipe")
               : WyTr("WyFileReplace", "it is a device");
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return WyTr("WyFileReplace", "it is a folder");
  return "";
}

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

std::string WhyNoRegularFile(const std::string& path) {
  const std::wstring full = FullName(WideText(path));
  return WhyNoRegularFile(full, GetFileAttributesW(full.c_str()));
}

std::string WhyNotReplaceable(const std::string& target) {
  const std::wstring full = FullName(WideText(target));
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (std::string kind = WhyNoRegularFile(full, attributes); !kind.empty())
    return kind;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return WyTr("WyFileReplace", "it is read-only");
  return "";
}

std::string ReplaceFileContents(const std::string& target, std::string_view text) {
  if (std::string why = WhyNotReplaceable(target); !why.empty())
    return why;
  const std::wstring wide_target = WideText(target);
  const DWORD attributes = GetFileAttributesW(wide_target.c_str());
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
  if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES && (attributes & KeptAttributes) != 0 &&
      !SetFileAttributesW(temporary.c_str(), attributes & KeptAttributes))
    error = GetLastError();
  if (error == 0 && !MoveFileExW(temporary.c_str(), wide_target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error == 0)
    return "";
  DeleteFileW(temporary.c_str());
  return SystemErrorText(static_cast<int>(error));
}
