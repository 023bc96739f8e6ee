// Key position lines: what loads is saved in a KeyPos section, and what is saved loads back
// and saves as the same text.

#include "fuzz/FuzzCheck.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWyKeyPainter painter;
  try {
    painter.LoadKeyPos(FuzzText(data, size));
  } catch (const Exception&) {
    return 0;
  }
  if (painter.Objects.size() > static_cast<std::size_t>(MaxKeyposCount))
    return 0;
  TIniFile saved("fuzz.kmp", "");
  painter.KeyposSaveToIni(saved);
  TWyKeyPainter back;
  try {
    back.ApplyKeypos(TWyKeyPainter::ReadKeyposFromIni(TIniFile("fuzz.kmp", saved.Text())));
  } catch (const Exception&) {
    FuzzCheck(false, "saved key positions load");
  }
  TIniFile again("fuzz.kmp", "");
  back.KeyposSaveToIni(again);
  FuzzCheck(again.Text() == saved.Text(), "what is saved loads back as the same text");
  return 0;
}
