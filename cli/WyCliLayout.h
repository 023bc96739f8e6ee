#pragma once
// orvane-cli's keyboard files: a new project from a firmware folder and a key layout file,
// and a project's key layout written out as KLE JSON.

#include <cstdint>
#include <ostream>
#include <string>

struct TWyNewProjectArguments {
  std::string Output;      // the project file to write
  std::string Firmware;    // folder with config.h, keycode.h, keymap.h; empty: built in
  std::string Layout;      // key layout file; empty: keypos.csv in the folder or a default
  std::string LayoutName;  // one layout of a QMK file; empty: the first
};

// Imports the headers, reads the layout and writes the project. Problems the import logs
// go to `err` as warnings; raises ECliError (no file is written) for anything that fails.
void NewProject(const TWyNewProjectArguments& args, std::ostream& out, std::ostream& err);

// Writes the key layout of project `file` to `output` as KLE JSON: "row,col" top-left
// legends and the labels of layer `layer` in the centre. Raises ECliError.
void ExportLayout(const std::string& file, const std::string& output, int32_t layer,
                  std::ostream& out);
