/*
 * Judges from environment variables whether a display exists, without connecting to one; a
 * variable set to nothing counts as unset.
 */
#include "app/WyDesktop.h"

#include <cstdlib>

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("QT_QPA_PLATFORM");
}

void UseParentConsole() {}
