#pragma once
// orvane-cli's keyboard files: a new project from a firmware folder and a key layout file,
// and a project's key layout written out as KLE JSON.

#include <cstdint>
#include <ostream>
#include <string>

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
