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

void CheckHoldsKeymap(const TWyProject& project, const std::string& name) {
  const TWyKeymapSections& keymap = project.Keymap;
  if (keymap.NUM_OF_LAYER >= 1 && keymap.KEYMAP_SIZE >= 1)
    return;
  throw WithDetail(Exception("not a project file: no keymap"),
                   name + " holds no keymap: NUM_OF_LAYER=" + std::to_string(keymap.NUM_OF_LAYER) +
                       " and KEYMAP_SIZE=" + std::to_string(keymap.KEYMAP_SIZE) +
                       " in [keymap]; a project file holds at least one layer of keys");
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
