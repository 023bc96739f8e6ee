#include "runtime/WySystemError.h"

#include <cstring>

std::string SystemErrorText(int code) {
  return std::strerror(code);
}
