#pragma once
// A keyboard from its maker's own files: the firmware folder's config.h, keycode.h and
// keymap.h (each one missing is the built-in one) and a key layout file in any form the
// layout reader knows. What it yields is the same state a project file holds.

#include <memory>
#include <string>
#include <vector>

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyStringList.h"

struct TWyKeyboardFiles {
  std::string Firmware;    // folder with config.h, keycode.h, keymap.h; empty: built in
  std::string Layout;      // key layout file; empty: keypos.csv in the folder or a default
  std::string LayoutName;  // one layout of a QMK file; empty: the first
};

struct TWyKeyboardProject {
  TWyKeymap Keymap;                   // the imported headers
  TWyKeyPainter Painter;              // the keys, KEYMAP_SIZE of them
  TStringList Dict;                   // the built-in keycode dictionary
  std::string LayoutSource;           // the file the keys came from, or what stood in for it
  std::vector<std::string> Warnings;  // the import's lines about gaps ("... not found"),
                                      // and what of the layout file was left out
};

// The keyboard's name: its firmware folder's name ("built-in keyboard" for none).
std::string KeyboardName(const TWyKeyboardFiles& files);

// Imports the firmware folder's headers into `keymap` (each header the folder lacks is the
// built-in one; an empty folder name: all built in). Returns the import's lines about gaps
// ("... not found"). Raises as ReadKeyboardFiles.
std::vector<std::string> ImportFirmwareHeaders(TWyKeymap& keymap, const std::string& folder);

// Imports the headers and reads the layout: the layout file, else keypos.csv in the folder,
// else the built-in key positions when the matrix is the built-in one, else a plain grid.
// Raises Exception whose detail is one line naming the file and where in it what is wrong.
std::unique_ptr<TWyKeyboardProject> ReadKeyboardFiles(const TWyKeyboardFiles& files);

// The key layout as KLE JSON: "row,col" top-left legends (cell -> row, column of a matrix
// `matrix_cols` wide) and the labels of the codes the keys show in the centre. Raises
// ELayoutError for a layout KLE cannot hold.
std::string KeyLayoutJson(const TWyKeyPainter& painter, int32_t matrix_cols);
