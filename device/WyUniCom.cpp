#include "device/WyUniCom.h"

#include "device/WySerialChannel.h"

std::unique_ptr<TWyUniCom> CreateUniCom() {
  return std::make_unique<TWySerialChannel>();
}
