#include "keys/WyKeycodeDict.h"

#include <string>

#include "runtime/WyExceptions.h"
#include "runtime/WyTranslate.h"

namespace {

constexpr std::string_view DictSection = "SECT_KEYCODE_DICT";

}  // namespace

void DictSaveToIni(TIniFile& ini, const TStringList& dict) {
  ini.WriteInteger(DictSection, "Count", dict.Count());
  for (int i = 0; i < dict.Count(); ++i)
    ini.WriteString(DictSection, std::to_string(i), dict[i]);
}

TStringList ReadDictFromIni(const TIniFile& ini) {
  const int32_t count =
      ReadCount(ini, DictSection, 0,
                {MaxDictLineCount, "SECT_KEYCODE_DICT Count ", WyTr("WyKeycodeDict", " lines"),
                 WyTr("WyKeycodeDict", "lines")});
  TStringList lines;
  for (int32_t i = 0; i < count; ++i)
    lines.Add(ini.ReadString(DictSection, std::to_string(i), ""));
  return lines;
}

void ApplyDict(TStringList& dict, TStringList&& lines) noexcept {
  dict = std::move(lines);
}

void DictLoadFromIni(TIniFile& ini, TStringList& dict) {
  ApplyDict(dict, ReadDictFromIni(ini));
}
