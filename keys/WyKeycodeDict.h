#pragma once
// The SECT_KEYCODE_DICT section of a project file: the keycode dictionary lines.

#include "runtime/WyIniFile.h"
#include "runtime/WyStringList.h"

// Most lines a dictionary section may declare; larger counts are refused, not allocated.
constexpr int MaxDictLineCount = 65536;

// Writes Count, then every line under its index.
void DictSaveToIni(TIniFile& ini, const TStringList& dict);
// The section's lines, empty ones included, without touching any list. Raises
// ERangeError on a Count above MaxDictLineCount.
TStringList ReadDictFromIni(const TIniFile& ini);
// Replaces `dict` with `lines`.
void ApplyDict(TStringList& dict, TStringList&& lines) noexcept;
// ReadDictFromIni then ApplyDict: on failure `dict` stays as it was.
void DictLoadFromIni(TIniFile& ini, TStringList& dict);
