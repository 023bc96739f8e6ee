#include "device/WyUniCom.h"

#include "device/WyUniComLinux.h"

std::unique_ptr<TWyUniCom> CreateUniCom() {
  return std::make_unique<TWyUniComLinux>();
}
