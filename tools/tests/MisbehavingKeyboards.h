#pragma once
// The keyboards that answer wrongly, one table for the session, the window and orvane-cli:
// none of them may get a key written that the user did not put there, nor a read that is
// not its whole layer taken into Orvane's keymap.

#include "tools/WyKeyboardSim.h"

struct TMisbehavingKeyboard {
  const char* Name;
  TWyKeyboardSim::TMisbehaviour Misbehaviour;
  bool LayerTaken;  // its answer to KMS? is its whole selected layer, so Orvane takes it
};

inline constexpr TMisbehavingKeyboard MisbehavingKeyboards[] = {
    {"answers well", TWyKeyboardSim::mbNone, true},
    {"short layer", TWyKeyboardSim::mbShortLayer, false},
    {"long layer", TWyKeyboardSim::mbLongLayer, false},
    {"answers twice", TWyKeyboardSim::mbAnswersTwice, false},
    {"ERR to LAYER", TWyKeyboardSim::mbRefusesLayer, false},
    {"stops mid-line", TWyKeyboardSim::mbStopsMidLine, false},
    {"floods without a line feed", TWyKeyboardSim::mbFloods, false},
    {"escape sequences in VER", TWyKeyboardSim::mbEscapesInVersion, true},
};

// A layer of the keyboard that differs from every embedded one: codes 1, 2, 3 ...
inline TWyKeyboardSim::TLayer CountingSimLayer() {
  TWyKeyboardSim::TLayer layer(TWyKeyboardSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < layer.size(); ++i) {
    layer[i] = static_cast<uint8_t>(i + 1);
  }
  return layer;
}
