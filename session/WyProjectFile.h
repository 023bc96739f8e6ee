#pragma once
// A whole project file: the keymap store's sections, the key layout and the keycode
// dictionary, read together without touching any object, and written in that order.

#include "keymap/WyKeymap.h"
#include "keys/WyKeyPainter.h"
#include "runtime/WyIniFile.h"
#include "runtime/WyStringList.h"

struct TWyProject {
  TWyKeymapSections Keymap;
  TWyKeyList Keys;
  TStringList Dict;
};

// Reads the three parts of `ini`. A file without any section that holds more than blanks
// (a picture, a text file) is refused with Exception "not a project file: no sections";
// an empty file, or one whose sections are not ours, reads as the defaults. Every error
// of a part passes on with its detail line naming the file and the entry.
TWyProject ReadProject(const TIniFile& ini);

// Refuses a project without a layer of keys, which no keyboard has, with Exception "not a
// project file: no keymap" whose detail names the file `name`.
void CheckHoldsKeymap(const TWyProject& project, const std::string& name);

// Writes the store's sections, the KeyPos section and the dictionary section into `ini`
// (the caller saves it with UpdateFile).
void WriteProject(TIniFile& ini, const TWyKeymap& keymap, const TWyKeyPainter& painter,
                  const TStringList& dict);

// The text of a new project file holding the three parts, as WriteProject writes them.
std::string NewProjectText(const TWyKeymap& keymap, const TWyKeyPainter& painter,
                           const TStringList& dict);
