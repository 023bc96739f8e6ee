// Key layout files of every form (key position list, KLE JSON and raw data, VIA/Vial, QMK
// info.json), recognised by content. The first byte picks the keymap they are read for and,
// with its top bit, a QMK layout named LAYOUT (the name layout_aliases most often gives).
// What reads gives one key per cell whose saved form loads back, and its KLE export reads
// back to the same keys.

#include "fuzz/FuzzCheck.h"
#include "keys/WyKleLayout.h"
#include "keys/WyLayoutFile.h"
#include "runtime/WyStringList.h"

namespace {

std::vector<std::string> SavedForms(const TWyKeyList& keys) {
  std::vector<std::string> texts;
  for (const auto& key : keys)
    texts.push_back(key->Visible ? key->CsvText() : "0,0,0,1,1");
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // Rows 1 to 8, columns 1 to 8, split or not.
  const int32_t rows = 1 + (data[0] & 7);
  const int32_t cols = 1 + ((data[0] >> 3) & 7);
  const bool split = (data[0] & 0x40) != 0;
  const TWyKeymapGeometry geometry{rows, cols, split, rows * cols * (split ? 2 : 1)};
  const std::string layout_name = (data[0] & 0x80) != 0 ? "LAYOUT" : "";
  const std::string_view text = FuzzText(data + 1, size - 1);
  TWyKeyList keys;
  try {
    keys = ReadLayoutFile(text, "fuzz", geometry, layout_name).Keys;
  } catch (const ELayoutError&) {
    return 0;
  }
  FuzzCheck(keys.size() == static_cast<std::size_t>(geometry.KEYMAP_SIZE), "one key per cell");

  // As a project file holds them.
  for (auto& key : keys) {
    const std::string saved = key->CsvText();
    key->Load(SplitCommaText(saved));
    FuzzCheck(key->CsvText() == saved, "a key's saved form loads back");
  }
  const std::string json = KleLayoutJson(keys, cols, {});
  TWyKeyList back;
  try {
    back = ReadLayoutFile(json, "export", geometry).Keys;
  } catch (const ELayoutError&) {
    FuzzCheck(false, "the KLE export reads");
  }
  FuzzCheck(SavedForms(back) == SavedForms(keys), "the KLE export reads back to the same keys");
  return 0;
}
