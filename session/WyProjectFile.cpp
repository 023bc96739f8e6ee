#include "session/WyProjectFile.h"

#include "keys/WyKeycodeDict.h"
#include "runtime/WyExceptions.h"
#include "runtime/WySysUtils.h"
#include "runtime/WyTranslate.h"

namespace {

// Anything with text in it but no section line is no INI file of ours.
void CheckIsProjectFile(const TIniFile& ini) {
  if (ini.SectionCount() > 0 || ini.HasOnlyBlanks())
    return;
  throw WithDetail(Exception(WyTr("WyProjectFile", "not a project file: no sections")),
                   WyFormat(WyTr("WyProjectFile",
                                 "%1: no [section] line in the file; a project file holds "
                                 "sections such as [keymap] and [KeyPos]"),
                            {ExtractFileName(ini.FileName())}));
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

void CheckHoldsKeymap(const TWyProject& project, const std::string& name) {
  const TWyKeymapSections& keymap = project.Keymap;
  if (keymap.NUM_OF_LAYER >= 1 && keymap.KEYMAP_SIZE >= 1)
    return;
  throw WithDetail(
      Exception(WyTr("WyProjectFile", "not a project file: no keymap")),
      WyFormat(WyTr("WyProjectFile",
                    "%1 holds no keymap: NUM_OF_LAYER=%2 and KEYMAP_SIZE=%3 in "
                    "[keymap]; a project file holds at least one layer of keys"),
               {name, std::to_string(keymap.NUM_OF_LAYER), std::to_string(keymap.KEYMAP_SIZE)}));
}

void WriteProject(TIniFile& ini, const TWyKeymap& keymap, const TWyKeyPainter& painter,
                  const TStringList& dict) {
  keymap.SaveToIni(ini);
  painter.KeyposSaveToIni(ini);
  DictSaveToIni(ini, dict);
}

std::string NewProjectText(const TWyKeymap& keymap, const TWyKeyPainter& painter,
                           const TStringList& dict) {
  TIniFile ini("", "");
  WriteProject(ini, keymap, painter, dict);
  return ini.Text();
}
