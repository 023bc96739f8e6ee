#pragma once
// Layer texts for tests.

#include <cstdint>
#include <string>

#include "runtime/WySysUtils.h"

// The layer text of 96 keys whose codes count up from 0: "000102…5F".
inline std::string CountingLayerText() {
  std::string text;
  for (uint32_t i = 0; i < 96; ++i) {
    text += IntToHex(i, 2);
  }
  return text;
}
