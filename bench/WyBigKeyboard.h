#pragma once
// A keyboard far larger than the built-in one, written by the benchmarks at run time: a
// firmware folder of 512 keys (a 16 x 32 matrix, not split) and 32 layers, with the
// built-in keycode.h, and a KLE layout that puts the matrix on a plain grid.

#include <string>

#include "session/WyKeyboardFiles.h"

inline constexpr int BigKeyboardRows = 16;
inline constexpr int BigKeyboardCols = 32;
inline constexpr int BigKeyboardLayers = 32;

// Writes `folder`/firmware (config.h, keymap.h) and `folder`/layout.json, making the
// folders as needed, and returns them as the keyboard's files. Raises std::runtime_error
// when a file cannot be written.
TWyKeyboardFiles WriteBigKeyboard(const std::string& folder);
