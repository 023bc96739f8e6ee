// The INI reader: any bytes give a file whose saved text reads back as the same file, and
// a write into it keeps that so.

#include "fuzz/FuzzCheck.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyTextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIniFile ini("fuzz.ini", FuzzText(data, size));
  const std::string saved = ini.Text();
  FuzzCheck(IsValidUtf8(saved), "saved text is UTF-8");
  TIniFile reread("fuzz.ini", saved);
  FuzzCheck(reread.Text() == saved, "saved text reads back as the same file");
  FuzzCheck(reread.SectionCount() == ini.SectionCount(), "same sections after a save");

  ini.ReadInteger("keymap", "Count", 0);
  ini.Where("KeyPos", "0");
  ini.WriteString("KeyPos", "Count", "3");
  ini.WriteString("new", "0", "-1,0,0,1,1");
  const std::string after_writes = ini.Text();
  const TIniFile written("fuzz.ini", after_writes);
  FuzzCheck(written.Text() == after_writes, "written text reads back as the same file");
  FuzzCheck(written.ReadString("new", "0", "") == "-1,0,0,1,1", "a written key reads back");
  return 0;
}
