#include "session/WyProjectFile.h"

#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"

namespace {

// Anything with text in it but no section line is no INI file of ours.
void CheckIsProjectFile(const TIniFile& ini) {
  if (ini.SectionCount() > 0 || ini.HasOnlyBlanks())
    return;
  throw WithDetail(Exception("not a project file: no sections"),
                   ExtractFileName(ini.FileName()) +
                       ": no [section] line in the file; a project file holds sections such "
                       "as [keymap] and [KeyPos]");
}

}  // namespace

TWyProject ReadProject(const TIniFile& ini) {
  CheckIsProjectFile(ini);
  TWyProject project;
  project.Keymap = TWyKeymap::ReadFromIni(ini);
  project.Keys = TWyKeyPainter::ReadKeyposFromIni(ini);
  project.Dict = ReadDictFromIni(ini);
  return project;
}

void WriteProject(TIniFile& ini, const TWyKeymap& keymap, const TWyKeyPainter& painter,
                  const TStringList& dict) {
  keymap.SaveToIni(ini);
  painter.KeyposSaveToIni(ini);
  DictSaveToIni(ini, dict);
}
