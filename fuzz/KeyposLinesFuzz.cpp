// Key position lines: what loads is saved in a KeyPos section and loads back unchanged.

#include "fuzz/FuzzCheck.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyExceptions.h"

namespace {

std::vector<std::string> CsvTexts(const TWyKeyList& keys) {
  std::vector<std::string> lines;
  for (const auto& key : keys)
    lines.push_back(key->CsvText());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWyKeyPainter painter;
  try {
    painter.LoadKeyPos(FuzzText(data, size));
  } catch (const Exception&) {
    return 0;
  }
  if (painter.Objects.size() > static_cast<std::size_t>(MaxKeyposCount))
    return 0;
  TIniFile ini("fuzz.kmp", "");
  painter.KeyposSaveToIni(ini);
  TWyKeyList back;
  try {
    back = TWyKeyPainter::ReadKeyposFromIni(TIniFile("fuzz.kmp", ini.Text()));
  } catch (const Exception&) {
    FuzzCheck(false, "saved key positions load");
  }
  FuzzCheck(CsvTexts(back) == CsvTexts(painter.Objects), "key positions load back unchanged");
  return 0;
}
