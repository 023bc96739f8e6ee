#pragma once
// orvane-cli's project files: a new project from a firmware folder and a key layout file,
// a project's layers rearranged (layers), its keymap written as the firmware's keymap.h
// (export) and its key layout as KLE JSON (layout).

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/WyCliCommand.h"
#include "session/WyKeyboardFiles.h"

struct TWyNewProjectArguments {
  std::string Output;         // the project file to write
  TWyKeyboardFiles Keyboard;  // the firmware folder and the key layout
};

// Imports the headers, reads the layout and writes the project. Problems the import logs
// go to `err` as warnings; raises ECliError (no file is written) for anything that fails.
void NewProject(const TWyNewProjectArguments& args, std::ostream& out, std::ostream& err);

// Writes the key layout of project `file` to `output` as KLE JSON: "row,col" top-left
// legends and the labels of layer `layer` in the centre. Raises ECliError.
void ExportLayout(const std::string& file, const std::string& output, int32_t layer,
                  std::ostream& out);

// Swaps, moves, copies, clears or resets layers (c.Args.LayerOperation on c.Args.Layers) of
// project c.Args.File and saves it as the window saves, to c.Args.Output or in place. A
// reset takes the default rows of c.Args.Keyboard.Firmware's keymap.h (default: built in).
void ChangeProjectLayers(TCliContext& c);

// Writes the keymap of project c.Args.File to c.Args.Output as the firmware's keymap.h.
void Export(TCliContext& c);
