// The firmware header import on three header texts (the input cut at its first two NUL
// bytes: config.h, keycode.h, keymap.h). What it imports saves and loads unchanged.

#include "fuzz/FuzzCheck.h"
#include "keymap/WyKeymap.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyIniFile.h"

namespace {

// The text up to the next NUL byte, or all of it; `text` moves past the NUL.
std::string_view NextPart(std::string_view& text) {
  const auto end = text.find('\0');
  const std::string_view part = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = FuzzText(data, size);
  const std::string_view config_h = NextPart(input);
  const std::string_view keycode_h = NextPart(input);
  TWyKeymap keymap;
  try {
    keymap.LoadSourceText(config_h, keycode_h, input);
  } catch (const Exception&) {
    return 0;
  }
  if (int64_t{keymap.NUM_OF_LAYER} * keymap.KEYMAP_SIZE > FuzzSizeLimit)
    return 0;
  TIniFile ini("fuzz.kmp", "");
  keymap.SaveToIni(ini);
  TWyKeymapSections back;
  try {
    back = TWyKeymap::ReadFromIni(TIniFile("fuzz.kmp", ini.Text()));
  } catch (const Exception&) {
    FuzzCheck(false, "what is imported saves a project that loads");
  }
  FuzzCheck(back.kcxx_to_kcxx == keymap.AliasList(), "alias list loads back");
  FuzzCheck(back.kcxx_to_kc == keymap.CodeList(), "code list loads back");
  FuzzCheck(back.SPLIT_KEYBOARD == keymap.SPLIT_KEYBOARD, "SPLIT_KEYBOARD loads back");
  FuzzCheck(back.NUM_OF_LAYER == keymap.NUM_OF_LAYER, "NUM_OF_LAYER loads back");
  FuzzCheck(back.KEYMAP_SIZE == keymap.KEYMAP_SIZE, "KEYMAP_SIZE loads back");
  FuzzCheck(back.Keymap == keymap.Keymap, "keymap table loads back");
  return 0;
}
