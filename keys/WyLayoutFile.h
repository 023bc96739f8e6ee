#pragma once
// A key layout from a file the keyboard's maker already has, recognised by its content:
// Orvane's key position list, KLE JSON (as downloaded, or the text of its raw-data box),
// a VIA/Vial definition or a QMK info.json/keyboard.json. What it yields is the key list a
// project file stores: one key per keymap cell, list index i being cell i.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keymap/WyKeymapGeometry.h"
#include "keys/WyKey.h"
#include "keys/WyLayoutError.h"

// What a layout file gives: its keys, and lines that say what of the file was left out.
struct TWyLayoutFileKeys {
  TWyKeyList Keys;
  std::vector<std::string> Warnings;
};

// The keys of layout text `text` for the keymap of `geometry`, KEYMAP_SIZE of them. A key at
// matrix row r, column c is cell r * MATRIX_COLS + c; keys without a matrix position (a key
// position list, KLE without "row,col" legends) take cells 0, 1, 2, ... in file order; cells
// no key covers get an invisible key. `layout_name` picks one layout of a QMK file (empty:
// the first). A VIA/Vial definition is read as VIA reads it: its encoders are no keys, a
// second key on a cell is left out with a warning naming it, and the keys are drawn from
// the top-left one. Raises ELayoutError with one line naming `file_name`, where in it (a
// JSON path such as layouts.keymap[3][5], or a line) and what is wrong.
TWyLayoutFileKeys ReadLayoutFile(std::string_view text, const std::string& file_name,
                                 const TWyKeymapGeometry& geometry,
                                 const std::string& layout_name = "");

// The matrix as a plain grid, one key per cell; the second half of a split keyboard
// stands right of the first, one key apart.
TWyKeyList MatrixGridLayout(const TWyKeymapGeometry& geometry);
