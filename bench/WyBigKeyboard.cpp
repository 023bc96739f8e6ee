/*
 * Generates a firmware config.h, a keymap.h and a KLE layout as text and writes them below one
 * folder. WriteBigKeyboard makes the folders first, then hands each generated text to WriteFile,
 * whose exception stops the run and leaves the files written before it in place. The generators
 * share the size constants of the header, which keeps the matrix in the firmware files and the
 * keys of the layout in step.
 */
#include "bench/WyBigKeyboard.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  // Binary mode keeps each "\n" a single byte on every platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Text may still sit in the stream's buffer, so it is flushed before the test. A failed open is
  // caught here too, as the stream is then already in a failed state.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::string ConfigHeader() {
  return "#define SPLIT_KEYBOARD 0\n"
         "#define MATRIX_ROWS " +
         std::to_string(BigKeyboardRows) +
         "\n"
         "#define MATRIX_COLS " +
         std::to_string(BigKeyboardCols) +
         "\n"
         "#define NUM_OF_LAYER " +
         std::to_string(BigKeyboardLayers) +
         "\n"
         "#define KEYMAP_SIZE (MATRIX_ROWS * MATRIX_COLS)\n"
         "#define NUMPIXELS 16\n";
}

// Every layer a different walk through letters, digits, F keys and a few wide labels, so
// that no two neighbouring keys and no two layers show the same codes.
std::string KeymapHeader() {
  static const char* const names[] = {
      "KC_A",   "KC_B",   "KC_C",      "KC_D",   "KC_E",    "KC_F",    "KC_G",    "KC_H",
      "KC_I",   "KC_J",   "KC_K",      "KC_L",   "KC_M",    "KC_N",    "KC_O",    "KC_P",
      "KC_Q",   "KC_R",   "KC_S",      "KC_T",   "KC_U",    "KC_V",    "KC_W",    "KC_X",
      "KC_Y",   "KC_Z",   "KC_1",      "KC_2",   "KC_3",    "KC_4",    "KC_5",    "KC_6",
      "KC_7",   "KC_8",   "KC_9",      "KC_0",   "KC_F1",   "KC_F2",   "KC_F3",   "KC_F4",
      "KC_F5",  "KC_F6",  "KC_F7",     "KC_F8",  "KC_F9",   "KC_F10",  "KC_F11",  "KC_F12",
      "KC_ESC", "KC_TAB", "KC_RETURN", "KC_SPC", "KC_LSFT", "KC_RSFT", "KC_PGUP", "KC_PGDN",
      "KC_NONE"};
  constexpr int count = sizeof names / sizeof names[0];
  std::string text = "uint8_t keymap[NUM_OF_LAYER][KEYMAP_SIZE] = {\n";
  for (int layer = 0; layer < BigKeyboardLayers; ++layer) {
    text += "  {";
    for (int cell = 0; cell < BigKeyboardRows * BigKeyboardCols; ++cell) {
      text += cell % BigKeyboardCols == 0 ? " \\\n    " : " ";
      // The index wraps round the 57 names and each layer starts 7 names further on: cell 0 is
      // KC_A on layer 0 and KC_H on layer 1.
      text += names[(cell + 7 * layer) % count];
      text += ",";
    }
    // Drops the comma after the layer's last code.
    text.pop_back();
    text += " \\\n  },\n";
  }
  text.erase(text.size() - 2, 1);  // no comma after the last layer
  return text + "};\n";
}

// One KLE row per matrix row, every key labelled with its "row,col".
std::string GridLayout() {
  std::string text = "[";
  for (int row = 0; row < BigKeyboardRows; ++row) {
    text += row == 0 ? "\n [" : ",\n [";
    for (int col = 0; col < BigKeyboardCols; ++col) {
      // Row 1, column 2 adds ,"1,2" to the line.
      text += (col == 0 ? "\"" : ",\"") + std::to_string(row) + "," + std::to_string(col) + "\"";
    }
    text += "]";
  }
  return text + "\n]\n";
}

}  // namespace

TWyKeyboardFiles WriteBigKeyboard(const std::string& folder) {
  const fs::path firmware = fs::path(folder) / "firmware";
  fs::create_directories(firmware);
  WriteFile(firmware / "config.h", ConfigHeader());
  WriteFile(firmware / "keymap.h", KeymapHeader());
  const fs::path layout = fs::path(folder) / "layout.json";
  WriteFile(layout, GridLayout());
  return {firmware.string(), layout.string(), ""};
}
