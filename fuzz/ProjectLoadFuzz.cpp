// The whole project load: store, key layout and dictionary read from one file together.
// What loads is saved, loads again to the same state, and saves to the same text.

#include "fuzz/FuzzCheck.h"
#include "runtime/WyExceptions.h"
#include "session/WyProjectFile.h"

namespace {

// The window's state without the window.
struct TState {
  TWyKeymap Keymap;
  TWyKeyPainter KeyPainter;
  TStringList Dict;

  // Each part is moved out of the project into its own store, so the project passed in must not be
  // read afterwards.
  explicit TState(TWyProject&& project) {
    Keymap.Apply(std::move(project.Keymap));
    KeyPainter.ApplyKeypos(std::move(project.Keys));
    Dict = std::move(project.Dict);
  }

  // Starts from an empty INI, so the text depends on this state alone and two states can be
  // compared by it.
  std::string Saved() const {
    TIniFile ini("fuzz.kmp", "");
    WriteProject(ini, Keymap, KeyPainter, Dict);
    return ini.Text();
  }
};

// Here a load error is a failed property, since the text came from Saved(). FuzzCheck aborts, so
// the empty project at the end is never returned.
TWyProject LoadSaved(const std::string& text) {
  try {
    return ReadProject(TIniFile("fuzz.kmp", text));
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n%s\n", e.what(), e.Detail().c_str());
    FuzzCheck(false, "a saved project loads");
  }
  return {};
}

// One line per key in painter order, so the same keys in another order compare as different.
std::vector<std::string> CsvTexts(const TWyKeyPainter& painter) {
  std::vector<std::string> lines;
  for (const auto& key : painter.Objects)
    lines.push_back(key->CsvText());
  return lines;
}

// See FuzzSizeLimit.
bool TooLargeToFuzz(const TIniFile& ini) {
  // The first factor is widened before the multiplication: 65536 layers of 65536 cells give
  // 4294967296, which 32 bits cannot hold.
  const int64_t cells = int64_t{ini.ReadInteger("keymap", "NUM_OF_LAYER", 0)} *
                        ini.ReadInteger("keymap", "KEYMAP_SIZE", 0);
  return cells > FuzzSizeLimit || ini.ReadInteger("KeyPos", "Count", 9) > FuzzSizeLimit ||
         ini.ReadInteger("SECT_KEYCODE_DICT", "Count", 0) > FuzzSizeLimit ||
         ini.ReadInteger("kcxx_to_kcxx", "Count", 0) > FuzzSizeLimit ||
         ini.ReadInteger("kcxx_to_kc", "Count", 0) > FuzzSizeLimit;
}

void CheckSameState(const TState& a, const TState& b) {
  FuzzCheck(a.Keymap.AliasList() == b.Keymap.AliasList(), "same alias list");
  FuzzCheck(a.Keymap.CodeList() == b.Keymap.CodeList(), "same code list");
  FuzzCheck(a.Keymap.SPLIT_KEYBOARD == b.Keymap.SPLIT_KEYBOARD, "same SPLIT_KEYBOARD");
  FuzzCheck(a.Keymap.NUM_OF_LAYER == b.Keymap.NUM_OF_LAYER, "same NUM_OF_LAYER");
  FuzzCheck(a.Keymap.MATRIX_ROWS == b.Keymap.MATRIX_ROWS, "same MATRIX_ROWS");
  FuzzCheck(a.Keymap.MATRIX_COLS == b.Keymap.MATRIX_COLS, "same MATRIX_COLS");
  FuzzCheck(a.Keymap.KEYMAP_SIZE == b.Keymap.KEYMAP_SIZE, "same KEYMAP_SIZE");
  FuzzCheck(a.Keymap.Keymap == b.Keymap.Keymap, "same keymap table");
  // Positions are saved rounded to four decimals; the saved form must not change.
  FuzzCheck(CsvTexts(a.KeyPainter) == CsvTexts(b.KeyPainter), "same key layout");
  FuzzCheck(a.Dict == b.Dict, "same dictionary lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TIniFile ini("fuzz.kmp", FuzzText(data, size));
  // Judged from the counts the text states, before ReadProject does the costly work; exactly 4096
  // still passes while fuzzing.
  if (TooLargeToFuzz(ini))
    return 0;
  TWyProject project;
  try {
    project = ReadProject(ini);
  } catch (const Exception&) {
    // Refusing arbitrary input is a valid outcome; the checks below apply once a project has
    // loaded.
    return 0;
  }
  const TState loaded(std::move(project));
  const std::string saved = loaded.Saved();
  const TState reloaded(LoadSaved(saved));
  CheckSameState(loaded, reloaded);
  // Comparing the whole text also catches a difference in anything saved that CheckSameState does
  // not compare.
  FuzzCheck(reloaded.Saved() == saved, "a loaded project saves to the same text");
  return 0;
}
