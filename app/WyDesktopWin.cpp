#include "app/WyDesktop.h"

#include <windows.h>

#include <cstdio>

bool HasDisplay() {
  return true;
}

namespace {

bool HasStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void UseParentConsole() {
  if (HasStream(STD_OUTPUT_HANDLE) && HasStream(STD_ERROR_HANDLE))
    return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS))
    return;
  if (!HasStream(STD_OUTPUT_HANDLE))
    std::freopen("CONOUT$", "w", stdout);
  if (!HasStream(STD_ERROR_HANDLE))
    std::freopen("CONOUT$", "w", stderr);
}
