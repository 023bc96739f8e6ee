#pragma once
// What every orvane-cli command works with: the arguments the command line gave, the
// streams it writes to, and the steps several commands share.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "session/WyKeyboardFiles.h"
#include "session/WyKeyboardSession.h"

// What the command line said; CLI11 fills it.
struct TCliArguments {
  bool Json = false;
  std::string Port;
  std::string File;
  std::string Output;
  std::vector<int32_t> Layers;
  int32_t Layer = 0;
  bool SaveEeprom = false;
  std::string Color;
  int32_t Led = 0;  // 0: every LED
  std::string EepromAction;
  std::string Project;         // pull, check: the project to start from
  TWyKeyboardFiles Keyboard;   // pull, check: the keyboard's files to start from
  bool Eeprom = false;         // check: SAVE, LOAD and CLRE2P too
  bool Stacked = false;        // render: several layers on each key of one picture
  std::string LayerOperation;  // layers: swap, move, copy, clear or reset
  bool Changed = false;        // push: only the layers the keyboard does not hold already
  std::string Other;           // diff: the second project file or port
};

// One run of a command: where its output and its errors go, whether errors go to a
// terminal (which then shows progress lines), and what the command line said.
struct TCliContext {
  std::ostream& Out;
  std::ostream& Err;
  bool ErrIsTerminal;
  TCliArguments Args;
  int ExitStatus = 0;  // of a command that succeeded: diff's 1 says the keymaps differ
};

// Loads project `file` into `session`. Raises ECliError when it is missing or no project.
void LoadProjectFile(TWyKeyboardSession& session, const std::string& file);

// The layers a command works on: the listed ones, or all `count`. Raises ECliError for a
// layer outside 0..count-1, naming `owner`.
std::vector<int32_t> ChosenLayers(const std::vector<int32_t>& listed, int32_t count,
                                  const std::string& owner);

// "layer 1" or "layers 0,1,2".
std::string LayerListText(const std::vector<int32_t>& layers);
