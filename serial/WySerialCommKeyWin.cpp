#include "serial/WySerialCommKeyWin.h"

#include <windows.h>

#include "runtime/WyWideTextWin.h"

std::vector<TWySerialCommPort> ReadSerialCommKey() {
  std::vector<TWySerialCommPort> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    wchar_t data[256];
    DWORD name_length = std::size(name);
    DWORD data_size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, i, name, &name_length, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &data_size);
    if (result == ERROR_NO_MORE_ITEMS)
      break;
    if (result != ERROR_SUCCESS || type != REG_SZ)
      continue;
    data[data_size / sizeof(wchar_t)] = L'\0';
    ports.push_back({Utf8Text(std::wstring_view(name, name_length)), Utf8Text(data)});
  }
  RegCloseKey(key);
  return ports;
}
