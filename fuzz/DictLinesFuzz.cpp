// Keycode dictionary lines: the catalog reads them or refuses them with an error; the
// lines, as a project file keeps them, save and load back unchanged.

#include "fuzz/FuzzCheck.h"
#include "keys/WyKeyPainter.h"
#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyTextCodec.h"

namespace {

TStringList SavedAndLoaded(const TStringList& lines) {
  TIniFile ini("fuzz.kmp", "");
  DictSaveToIni(ini, lines);
  return ReadDictFromIni(TIniFile("fuzz.kmp", ini.Text()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringList lines;
  lines.SetText(DecodeText(FuzzText(data, size)));
  TWyKeyPainter painter;
  try {
    painter.LoadKeyCode(lines);
  } catch (const Exception&) {
  }
  for (const auto& [code, entry] : painter.KeycodeTextDictionary) {
    FuzzCheck(entry->Code == code, "catalog entry under its own code");
    entry->DisplayText();
  }
  if (lines.Count() > MaxDictLineCount)
    return 0;
  const TStringList loaded = SavedAndLoaded(lines);
  FuzzCheck(loaded.Count() == lines.Count(), "every dictionary line loads back");
  FuzzCheck(SavedAndLoaded(loaded) == loaded, "loaded dictionary lines load back unchanged");
  return 0;
}
