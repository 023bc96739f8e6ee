#pragma once
// The keyboards that answer wrongly, one table for the session, the window and orvane-cli:
// none of them may get a key written that the user did not put there, nor a read that is
// not its whole layer taken into Orvane's keymap.

#include <set>
#include <string>
#include <vector>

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
    {"answers late", TWyKeyboardSim::mbAnswersLate, true},
};

// A layer of the keyboard that differs from every embedded one: codes 1, 2, 3 ...
inline TWyKeyboardSim::TLayer CountingSimLayer() {
  TWyKeyboardSim::TLayer layer(TWyKeyboardSim::KEYMAP_SIZE);
  for (std::size_t i = 0; i < layer.size(); ++i) {
    layer[i] = static_cast<uint8_t>(i + 1);
  }
  return layer;
}

// The KMS lines among `received` (what a keyboard with `misbehaviour` got, in order) that
// carry other keys than one of `rows[layer]`, the layer texts the keyboard's selected layer
// may take (as read from it, or edited by the user). The selected layer follows the LAYER
// lines as that keyboard answers them.
inline std::vector<std::string> KmsLinesOffTheirLayer(
    const std::vector<std::string>& received, TWyKeyboardSim::TMisbehaviour misbehaviour,
    const std::vector<std::set<std::string>>& rows) {
  TWyKeyboardSim replay(-1);
  replay.SetMisbehaviour(misbehaviour);
  std::vector<std::string> off;
  for (const std::string& line : received) {
    if (line.starts_with("KMS ") && !rows.at(replay.SelectedLayer()).contains(line.substr(4))) {
      off.push_back("layer " + std::to_string(replay.SelectedLayer()) + ": " + line);
    }
    replay.Answer(line);
  }
  return off;
}
