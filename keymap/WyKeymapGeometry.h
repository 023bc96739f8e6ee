#pragma once
// The shape of a keyboard's keymap as its firmware's config.h gives it: the matrix of one
// half, whether there are two, the cells of a layer, the layers, the LEDs and the command
// line buffer. The keymap store, the sections of a project file and the layout readers
// share it.

#include <cstdint>

struct TWyKeymapGeometry {
  int32_t MATRIX_ROWS = 0;  // of one half
  int32_t MATRIX_COLS = 0;
  bool SPLIT_KEYBOARD = false;
  int32_t KEYMAP_SIZE = 0;  // cells of one layer: rows x columns, x 2 for a split keyboard
  int32_t NUM_OF_LAYER = 0;
  int32_t NUMPIXELS = 0;  // LEDs on each half
  // The firmware's command line buffer in characters, the string's end included; 0: no
  // limit known (a config.h without COMMAND_LINE_MAX).
  int32_t COMMAND_LINE_MAX = 0;
};
