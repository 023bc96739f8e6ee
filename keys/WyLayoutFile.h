#pragma once
// A key layout from a file the keyboard's maker already has, recognised by its content:
// Orvane's key position list, KLE JSON (as downloaded, or the text of its raw-data box),
// a VIA/Vial definition or a QMK info.json/keyboard.json. What it yields is the key list a
// project file stores: one key per keymap cell, list index i being cell i.

#include <cstdint>
#include <string>
#include <string_view>

#include "keymap/WyKeymapGeometry.h"
#include "keys/WyKey.h"
#include "keys/WyLayoutError.h"

// The keys of layout text `text` for the keymap of `geometry`, KEYMAP_SIZE of them. A key at matrix
// row r, column c is cell r * MATRIX_COLS + c; keys without a matrix position (a key position list,
// KLE without "row,col" legends) take cells 0, 1, 2, ... in file order; cells no key covers get an
// invisible key. `layout_name` picks one layout of a QMK file (empty: the first). Raises
// ELayoutError with one line naming `file_name`, where in it (a JSON path such as
// layouts.keymap[3][5], or a line) and what is wrong.
TWyKeyList ReadLayoutFile(std::string_view text, const std::string& file_name,
                          const TWyKeymapGeometry& geometry, const std::string& layout_name = "");

// The matrix as a plain grid, one key per cell; the second half of a split keyboard
// stands right of the first, one key apart.
TWyKeyList MatrixGridLayout(const TWyKeymapGeometry& geometry);
